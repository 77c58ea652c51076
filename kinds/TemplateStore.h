#pragma once

#include "common/AppError.h"

#include <QObject>
#include <functional>

class KindForm;
class PictureDecoder;
class RecordSet;

// The template of each kind: its row in djmc (picture path, print offsets, orientation), read
// into the kind's tool panel and written back, and the template picture on the form canvas.
// Every read and write goes through the shared record set q7, which is closed, pointed at the
// kind's row and reopened each time, so that no operation relies on what another left in it.
class TemplateStore : public QObject {
    Q_OBJECT
public:
    // A picture that cannot be loaded is told to `report`.
    TemplateStore(RecordSet* q7, ErrorReport report, QObject* parent = nullptr);

    // Wires the kind's picture path edit (every change loads the picture) and picture button.
    // The template-name edit is wired by the main window.
    void attach(KindForm& form);

    // Offsets and orientation from the row, then the layout file. Runs on a change of the name.
    void LoadTemplate(KindForm& form);
    // The form tab became visible: the name is assigned, and a stored picture path is put into
    // the path edit (whose change loads the picture).
    void formTabShown(KindForm& form);
    // Keyboard focus entered the form tab: the name is assigned.
    void formTabEntered(KindForm& form);
    // Loads the file named by the path edit; an empty edit keeps the picture shown. The picture
    // is decoded in a child process and shown when it arrives (pictureSettled follows); a newer
    // request of the same form supersedes it. A picture that cannot be loaded is handed to the
    // report as an AppError naming the file, and the previous one stays.
    void LoadTemplatePicture(KindForm& form);
    // True while the form's picture is being decoded.
    bool isLoadingPicture(KindForm& form);
    // The picture dialog; a chosen file is stored in the row at once, then shown.
    void ChooseTemplatePicture(KindForm& form);
    // Offsets and orientation into the row (the print run's first step). An offset that is not
    // an integer throws AppError quoting it, and the row stays as it was.
    void StoreTemplateRow(KindForm& form);
    // What a print stores before printing: the template row, then the layout file. Throws
    // AppError as those do; a failing row leaves the layout file unwritten.
    void StoreTemplate(KindForm& form);
    // StoreTemplate of `form`, as a step the print run takes before its document begins.
    std::function<void()> storing(KindForm& form);

signals:
    // The form's latest picture request is over: shown, or reported as not loadable.
    void pictureSettled(KindForm* form);

private:
    // The form's own decoder, made on first use; it goes with the form.
    PictureDecoder* decoderFor(KindForm& form);
    // Closes q7, points it at the kind's row and opens it.
    void openRow(const KindForm& form);
    // Puts the row into editing; a missing row is created with its template name, so that it
    // is found again.
    void editRow(const KindForm& form);

    RecordSet* m_q7;
    ErrorReport m_report;
};
