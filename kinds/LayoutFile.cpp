#include "kinds/LayoutFile.h"

#include "common/Fonts.h"
#include "common/IniFile.h"
#include "kinds/KindForm.h"
#include "kinds/TemplateChanges.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <cmath>
#include <limits>

using Catalogue::ControlKind;

namespace {

const QString kLeft = QStringLiteral("left");
const QString kTop = QStringLiteral("top");
const QString kName = QStringLiteral("name");
const QString kSize = QStringLiteral("size");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");

// Points of a control's font: fields carry pixel fonts; a point font (should one be set by a
// dialog) is taken at 96 pixels per inch as well.
int pointsOf(const QFont& f) {
    if (f.pixelSize() > 0)
        return Fonts::pixelsToPoints(f.pixelSize());
    return int(std::lround(f.pointSizeF()));
}

// A size in the file that cannot be used (no integer, 0 or less, too large) leaves the control's
// height as it was. It is not replaced by that height on the next save unless the user has given
// the control another font since: the control carries the font it had after loading here.
const char* kSizeKeptFor = "layoutSizeKeptFor";

// Every section of the kind's layout file in its order, with the control it stands for.
template <typename F> void forEachSection(KindForm& form, F&& f) {
    const Catalogue::KindDef& def = form.def();
    for (const QString& section : def.layoutOrder) {
        QWidget* w = form.field(section);
        const Catalogue::FieldDef* fd = Catalogue::field(def, section);
        if (w && fd)
            f(section, *w, *fd);
    }
}

void ensureFolder() {
    QDir().mkpath(LayoutFile::folder());
}

} // namespace

QString LayoutFile::folder() {
    return LayoutSection::folder();
}

QString LayoutFile::filePath(const QString& templateName) {
    return LayoutSection::filePath(templateName);
}

QString LayoutFile::filePath(const KindForm& form) {
    return filePath(form.templateName());
}

void LayoutFile::LoadLayout(KindForm& form) {
    ensureFolder(); // a failure shows up at the first write
    const IniFile ini(filePath(form));
    forEachSection(form, [&](const QString&, QWidget& w, const Catalogue::FieldDef& fd) {
        const LayoutSection::Placed placed = LayoutSection::read(ini, form.def(), fd, w.geometry(), w.font());
        w.move(placed.rect.topLeft());
        if (!LayoutSection::hasFont(fd.kind))
            return;
        w.resize(placed.rect.size());
        w.setFont(placed.font);
        w.setProperty(kSizeKeptFor, placed.sizeUsable ? QVariant() : QVariant(w.font()));
    });
    form.changes().layoutStored();
}

void LayoutFile::writeSection(IniFile& ini, const QString& section, ControlKind kind, QPoint pos,
                              const QString& fontName, std::optional<int> pointSize) {
    ini.writeInteger(section, kLeft, pos.x());
    ini.writeInteger(section, kTop, pos.y());
    if (!LayoutSection::hasFont(kind))
        return;
    ini.writeString(section, kName, fontName);
    if (pointSize)
        ini.writeInteger(section, kSize, *pointSize);
}

void LayoutFile::SaveLayout(KindForm& form) {
    ensureFolder();
    IniFile ini(filePath(form));
    forEachSection(form, [&](const QString& section, QWidget& w, const Catalogue::FieldDef& fd) {
        const QFont f = w.font();
        const QVariant kept = w.property(kSizeKeptFor);
        const bool keepSize = kept.isValid() && kept.value<QFont>() == f;
        writeSection(ini, section, fd.kind, w.pos(), f.family(),
                     keepSize ? std::nullopt : std::optional<int>(pointsOf(f)));
        // A file without sizes stays as it was until the user resizes a control.
        const bool sized = ini.value(section, kWidth) || ini.value(section, kHeight);
        if (LayoutSection::hasFont(fd.kind) && (w.size() != fd.size || sized)) {
            ini.writeInteger(section, kWidth, w.width());
            ini.writeInteger(section, kHeight, w.height());
        }
    });
    ini.save();
    form.changes().layoutStored();
}

bool LayoutFile::writeBuiltinLayout(const Catalogue::KindDef& kind) {
    ensureFolder();
    const QString path = filePath(kind.templateName);
    if (QFile::exists(path))
        return false;
    IniFile ini(path);
    for (const QString& section : kind.layoutOrder) {
        const Catalogue::FieldDef* fd = Catalogue::field(kind, section);
        if (!fd)
            continue;
        writeSection(
            ini, section, fd->kind, fd->pos, Fonts::formFace(),
            Fonts::pixelsToPoints(fd->kind == ControlKind::Edit ? kind.editFontPx : Fonts::kWindowPx));
    }
    ini.save();
    return true;
}
