#include "kinds/ScreenPage.h"

#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/KindForm.h"
#include "kinds/TemplatePicture.h"
#include "page/MemoLines.h"
#include "page/RecordPage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <climits>

// A page made from a record cuts and wraps texts as these controls do.
static_assert(FieldMemo::shownLength == MemoLines::kShownLength);
static_assert(FieldEdit::shownLength == RecordPage::kEditShown);

namespace {

// The control's Left and Top on its kind's canvas, whatever the canvas is scrolled to.
QPoint canvasPos(const QWidget* canvas, const QWidget* w) {
    return w->parentWidget() == canvas ? w->pos() : w->mapTo(canvas, QPoint(0, 0));
}

// The memo's paragraphs: its document's blocks, and the text it keeps beyond what it shows, which
// continues the last block.
QStringList paragraphs(const FieldMemo& memo) {
    QStringList out;
    const QTextDocument* doc = memo.document();
    if (doc->isEmpty())
        return out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        out << block.text();
    if (!memo.hiddenText().isEmpty()) {
        const QStringList rest = MemoLines::paragraphs(memo.hiddenText());
        out.last() += rest.first();
        out << rest.mid(1);
    }
    return out;
}

PageField memoField(const FieldMemo& memo) {
    PageField f;
    f.kind = PageField::Kind::Memo;
    f.paragraphs = paragraphs(memo);
    f.text = f.paragraphs.join(QLatin1Char('\n'));
    f.wrapWidth = ScreenPage::wrapWidth(memo);
    f.wrapMode = memo.document()->defaultTextOption().wrapMode();
    f.longText = !memo.hiddenText().isEmpty();
    f.font = memo.font();
    return f;
}

} // namespace

QStringList ScreenPage::memoLines(const FieldMemo& memo, qsizetype maxLines) {
    return memoField(memo).lines(maxLines);
}

qreal ScreenPage::wrapWidth(const QPlainTextEdit& memo) {
    if (memo.lineWrapMode() == QPlainTextEdit::NoWrap)
        return 0;
    // The memo lays its text out at its viewport's width less the document margin on both sides.
    // A memo that has not been laid out since its last resize (its tab never shown) has a stale
    // viewport; its frame's inside is what the viewport will be.
    const int viewport = memo.testAttribute(Qt::WA_PendingResizeEvent) ? memo.contentsRect().width()
                                                                       : memo.viewport()->width();
    const QTextDocument* doc = memo.document();
    qreal width = viewport > 0 ? viewport : qreal(INT_MAX);
    width -= 2 * doc->documentMargin();
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        width -= QFontMetrics(doc->defaultFont()).horizontalAdvance(QChar(0x21B5));
    return width;
}

FormPage ScreenPage::of(const KindForm& form) {
    const Catalogue::KindDef& def = form.def();
    const QWidget* canvas = form.m_canvas;
    FormPage page;
    page.kind = &def;
    page.templateName = form.templateName();
    page.settings = form.settings();
    page.picturePath = form.picturePath();
    const TemplatePicture* picture = form.picture();
    page.pictureRect = QRect(canvasPos(canvas, picture), picture->size());
    page.picture = picture->image();
    page.pictureStretched = def.stretchPicture;
    page.leaveStub = form.m_noStubCheck && form.m_noStubCheck->isChecked();
    if (const QLineEdit* marker = form.m_marker) {
        page.markerName = marker->objectName();
        page.crossingMark = canvasPos(canvas, marker);
        page.crossing = form.m_crossingCheck && form.m_crossingCheck->isChecked();
    }
    for (const QString& name : def.printOrder) {
        const QWidget* w = form.field(name);
        if (!w)
            w = form.m_hidden.value(name);
        if (!w || w == form.m_marker)
            continue;
        PageField f;
        if (const auto* memo = qobject_cast<const FieldMemo*>(w)) {
            f = memoField(*memo);
        } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
            f.kind = PageField::Kind::Check;
            f.text = check->isChecked() ? QStringLiteral("√") : QString();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // The text the edit holds, even where its box shows only part of it.
            f.kind = PageField::Kind::Text;
            f.text = edit->QLineEdit::text();
        }
        f.name = name;
        if (const Catalogue::FieldDef* fd = Catalogue::field(def, name))
            f.caption = fd->caption;
        f.rect = QRect(canvasPos(canvas, w), w->size());
        f.font = w->font();
        page.fields.append(f);
    }
    return page;
}
