#include "kinds/TemplateStore.h"

#include "common/AppError.h"
#include "common/IntegerText.h"
#include "common/Prompter.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/LayoutFile.h"
#include "kinds/PictureDecoder.h"
#include "kinds/TemplateChanges.h"
#include "kinds/TemplatePicture.h"

namespace {

const QString colName = QStringLiteral("单据名称");
const QString colPicture = QStringLiteral("单据图片");
const QString colHx = QStringLiteral("横向");
const QString colZx = QStringLiteral("纵向");
const QString colDirection = QStringLiteral("方向");

int offsetOf(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

// The offset edits hold integer text, read as the offset files are; an empty edit counts as 0.
int offsetFromText(const QString& text) {
    return text.isEmpty() ? 0 : IntegerText::toInt(text);
}

QString templateName(const KindForm& form) {
    return form.templateName();
}

} // namespace

TemplateStore::TemplateStore(RecordSet* q7, ErrorReport report, QObject* parent)
    : QObject(parent), m_q7(q7), m_report(std::move(report)) {}

void TemplateStore::attach(KindForm& form) {
    KindForm* f = &form;
    connect(f, &KindForm::picturePathChanged, this, [this, f] { LoadTemplatePicture(*f); });
    connect(f, &KindForm::pictureButtonClicked, this, [this, f] { ChooseTemplatePicture(*f); });
}

void TemplateStore::openRow(const KindForm& form) {
    m_q7->close();
    m_q7->setSql(QStringLiteral("select * from djmc where 单据名称=:djmc"));
    m_q7->setParam(QStringLiteral("djmc"), templateName(form));
    m_q7->open();
}

void TemplateStore::editRow(const KindForm& form) {
    if (m_q7->isEmpty()) {
        m_q7->Append();
        m_q7->setValue(colName, templateName(form));
    } else {
        m_q7->Edit();
    }
}

void TemplateStore::LoadTemplate(KindForm& form) {
    openRow(form);
    // A missing row reads as Null everywhere: offsets 0, 纵向.
    form.showSettings({QString::number(offsetOf(m_q7->value(colHx))),
                       QString::number(offsetOf(m_q7->value(colZx))),
                       FormOrientation::fromText(m_q7->value(colDirection).toString())});
    form.changes().settingsStored();
    LayoutFile::LoadLayout(form);
}

void TemplateStore::formTabShown(KindForm& form) {
    form.setTemplateName(form.def().templateName);
    openRow(form);
    const QVariant path = m_q7->value(colPicture);
    if (!path.isNull())
        form.setPicturePath(path.toString());
}

void TemplateStore::formTabEntered(KindForm& form) {
    form.setTemplateName(form.def().templateName);
}

void TemplateStore::LoadTemplatePicture(KindForm& form) {
    const QString path = form.picturePath();
    if (path.isEmpty())
        return;
    const Catalogue::KindDef& def = form.def();
    // Only what the form shows is kept: a 600-dpi scan comes at the picture control's size.
    decoderFor(form)->start(path, def.pictureRect.size(),
                            def.stretchPicture ? PictureDecoder::Fit::Stretch : PictureDecoder::Fit::Clip);
}

bool TemplateStore::isLoadingPicture(KindForm& form) {
    return decoderFor(form)->isBusy();
}

PictureDecoder* TemplateStore::decoderFor(KindForm& form) {
    if (auto* d = form.findChild<PictureDecoder*>(QString(), Qt::FindDirectChildrenOnly))
        return d;
    // A child of the form: its results can only ever reach this form, and a form that goes
    // away takes its decode with it.
    auto* d = new PictureDecoder(&form);
    KindForm* f = &form;
    connect(d, &PictureDecoder::decoded, this, [this, f](const QString&, const QImage& image) {
        f->picture()->setImage(image);
        emit pictureSettled(f);
    });
    connect(d, &PictureDecoder::refused, this, [this, f](const QString& path, const QString& problem) {
        // The answer comes from the child process long after the handler that asked for the
        // picture has returned: there is nobody left to throw to, so the failure goes to the
        // report the program handed in (the application object's error box).
        m_report(AppError(QStringLiteral("无法载入图片“%1”：%2").arg(path, problem)));
        emit pictureSettled(f);
    });
    return d;
}

void TemplateStore::ChooseTemplatePicture(KindForm& form) {
    openRow(form);
    const QString path = Prompter::current().choosePicture();
    if (path.isEmpty())
        return;
    editRow(form);
    m_q7->setValue(colPicture, path);
    m_q7->UpdateBatch();
    // Setting a new text loads the picture through the edit's change; the same text does not
    // change it, and then this is the only load. One load, so a bad file is reported once.
    if (form.picturePath() == path)
        LoadTemplatePicture(form);
    else
        form.setPicturePath(path);
}

void TemplateStore::StoreTemplateRow(KindForm& form) {
    openRow(form);
    // Both conversions come before the edit, so that a bad offset leaves the row untouched.
    const TemplateSettings settings = form.settings();
    const int hx = offsetFromText(settings.hx);
    const int zx = offsetFromText(settings.zx);
    editRow(form);
    m_q7->setValue(colHx, hx);
    m_q7->setValue(colZx, zx);
    m_q7->setValue(colDirection, FormOrientation::text(settings.paper));
    m_q7->UpdateBatch();
    form.changes().settingsStored();
}

void TemplateStore::StoreTemplate(KindForm& form) {
    StoreTemplateRow(form);
    LayoutFile::SaveLayout(form);
}

std::function<void()> TemplateStore::storing(KindForm& form) {
    return [this, &form] { StoreTemplate(form); };
}
