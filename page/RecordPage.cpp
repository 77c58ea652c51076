/*
 * Builds a FormPage for a stored record without a window. It first places every field control of
 * the kind at its built-in rectangle and font, overridden by the template's layout file when that
 * file exists and the field is in the kind's layout order. It then walks the print order and turns
 * each placed field into a PageField by its control kind, with hidden edits printed empty. Finally
 * it takes the marker's place as the crossing mark.
 */
#include "page/RecordPage.h"

#include "common/Fonts.h"
#include "common/IniFile.h"
#include "page/LayoutSection.h"
#include "page/MemoLines.h"

#include <QFile>
#include <algorithm>

using Catalogue::ControlKind;
using Catalogue::FieldDef;

namespace {

// A Null value reads as empty text, and so does a column missing from the record.
QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// The font a field control starts with: the kind's edit height for edits and the marker, the
// window's for the rest.
QFont builtinFont(const Catalogue::KindDef& kind, ControlKind control) {
    return Fonts::formFont(control == ControlKind::Edit || control == ControlKind::Marker ? kind.editFontPx
                                                                                          : Fonts::kWindowPx);
}

} // namespace

// For example, a 200-pixel box gives 200 - 2*1 - 2*4 = 190 pixels of wrap width.
qreal RecordPage::memoWrapWidth(int boxWidth) {
    return boxWidth - 2 * kMemoFrame - 2 * kMemoDocumentMargin;
}

FormPage RecordPage::build(const Catalogue::KindDef& kind, const Input& input) {
    FormPage page;
    page.kind = &kind;
    // The layout file is named after the template, so an empty name falls back to the kind's own
    // template.
    page.templateName = input.templateName.isEmpty() ? kind.templateName : input.templateName;
    page.settings = input.settings;
    page.picturePath = input.picturePath;
    page.picture = input.picture;
    page.pictureRect = kind.pictureRect;
    page.pictureStretched = kind.stretchPicture;
    // A stub is kept only for a cheque kind, whatever the input asks.
    page.leaveStub = kind.cheque && input.leaveStub;

    // Every field control at its built-in place, then where the layout file puts it.
    const QString layoutPath = LayoutSection::filePath(page.templateName);
    // This is checked separately so that a missing file leaves every control at its built-in place
    // rather than at the reader's defaults.
    const bool hasLayout = QFile::exists(layoutPath);
    const IniFile ini(layoutPath);
    // Placements are keyed by field name so that the print order, walked below, can look each one
    // up.
    QHash<QString, LayoutSection::Placed> placed;
    for (const FieldDef& f : kind.fields) {
        LayoutSection::Placed p{QRect(f.pos, f.size), builtinFont(kind, f.kind)};
        // Fields outside the kind's layout order keep their built-in place even when a layout file
        // exists.
        if (hasLayout && kind.layoutOrder.contains(f.name))
            p = LayoutSection::read(ini, kind, f, p.rect, p.font);
        placed.insert(f.name, p);
    }

    for (const QString& name : kind.printOrder) {
        PageField field;
        field.name = name;
        if (const FieldDef* def = Catalogue::field(kind, name)) {
            // The marker prints no field of its own; its place is taken after this loop.
            if (def->kind == ControlKind::Marker)
                continue;
            // Every catalogue field was inserted above, so this finds the stored entry rather than
            // adding a default one.
            const LayoutSection::Placed& p = placed[name];
            field.caption = def->caption;
            field.rect = p.rect;
            field.font = p.font;
            const QVariant value = input.values.value(name);
            switch (def->kind) {
            case ControlKind::Edit:
                field.kind = PageField::Kind::Text;
                // The text is cut to the length a one-line field shows, so the print matches the
                // screen.
                field.text = textOf(value).left(kEditShown);
                break;
            case ControlKind::Memo:
                field.kind = PageField::Kind::Memo;
                field.paragraphs = MemoLines::paragraphs(textOf(value));
                // Rejoining with line feeds turns CR LF, CR and paragraph separators all into one
                // break.
                field.text = field.paragraphs.join(QLatin1Char('\n'));
                field.wrapWidth = memoWrapWidth(p.rect.width());
                // The length is measured on the raw value, before its breaks are rejoined.
                field.longText = textOf(value).size() > MemoLines::kShownLength;
                break;
            case ControlKind::Check:
                field.kind = PageField::Kind::Check;
                // Without an isTrue rule, every box prints unticked.
                field.text = input.isTrue && input.isTrue(value) ? QStringLiteral("√") : QString();
                break;
            case ControlKind::Marker:
                break;
            }
        } else {
            // The hidden edits: empty, in the window's font, at their place.
            const auto hidden =
                std::find_if(kind.hiddenEdits.begin(), kind.hiddenEdits.end(),
                             [&](const Catalogue::HiddenEditDef& h) { return h.name == name; });
            // A print-order name that is neither a catalogue field nor a hidden edit gets no
            // PageField.
            if (hidden == kind.hiddenEdits.end())
                continue;
            field.kind = PageField::Kind::Text;
            field.rect = QRect(hidden->pos, hidden->size);
            field.font = Fonts::formFont();
        }
        page.fields.append(field);
    }

    // Should a kind have more than one marker, the last one overwrites the earlier ones.
    for (const FieldDef& f : kind.fields) {
        if (f.kind != ControlKind::Marker)
            continue;
        page.markerName = f.name;
        page.crossingMark = placed[f.name].rect.topLeft();
        // The crossing flag is set only for kinds with a marker; otherwise the page's value is
        // left as it was.
        page.crossing = input.crossing;
    }
    return page;
}
