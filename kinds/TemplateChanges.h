#pragma once

#include "page/TemplateSettings.h"

#include <QFont>
#include <QObject>
#include <QRect>
#include <QVector>
#include <optional>

class KindForm;

// Whether a form shows a layout or tool panel other than the one stored: the place, size and font
// of every field control the layout file keeps, and the offsets and orientation the template row
// keeps. Each store is remembered when it is read into the form or written from it, so a move
// that is put back, or offsets typed back to what they were, are no change. The user is asked
// about storing a change once: a state the user declined to store is not asked about again.
class TemplateChanges : public QObject {
    Q_OBJECT
public:
    explicit TemplateChanges(KindForm& form);

    // The layout file now holds what the field controls show (it was read or written).
    void layoutStored();
    // The template row now holds what the tool panel shows.
    void settingsStored();

    bool isChanged() const;
    // Changed, and not to the state the user last declined to store.
    bool needsAsking() const;
    // The user chose to keep the present state unstored.
    void declined();

private:
    struct Control {
        QRect geometry;
        QString face;
        int pixels = 0;
        bool operator==(const Control&) const = default;
    };
    struct State {
        QVector<Control> layout;
        TemplateSettings settings;
        bool operator==(const State&) const = default;
    };
    QVector<Control> layoutNow() const;
    State now() const;

    KindForm& m_form;
    State m_stored;
    std::optional<State> m_declined;
};
