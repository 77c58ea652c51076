#include "kinds/LayoutFile.h"

#include "common/Fonts.h"
#include "common/IniFile.h"
#include "common/InstallDir.h"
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

bool hasFont(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::Memo;
}

// The reader's defaults: the first section of a kind has a place of its own, the crossing
// marker another; every other control would stack at 120, 16.
QPoint defaultPos(const Catalogue::KindDef& def, const QString& section) {
    if (!def.layoutOrder.isEmpty() && section == def.layoutOrder.first())
        return {200, 50};
    if (section == QLatin1String("hl"))
        return {120, 120};
    return {120, 16};
}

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

bool sizeFits(int points) {
    return points > 0 && points * 96.0 / 72.0 <= double(std::numeric_limits<int>::max());
}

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

// A width or height from the file, or the built-in one when it is missing or cannot be used.
int sideOf(const IniFile& ini, const QString& section, const QString& key, int builtIn) {
    const int side = ini.readInteger(section, key, builtIn);
    return side >= LayoutFile::kMinSide && side <= LayoutFile::kMaxSide ? side : builtIn;
}

void ensureFolder() {
    QDir().mkpath(LayoutFile::folder());
}

} // namespace

QString LayoutFile::folder() {
    return InstallDir::file(QStringLiteral("Kdini"));
}

QString LayoutFile::filePath(const QString& templateName) {
    return folder() + QLatin1Char('/') + templateName + QStringLiteral(".ini");
}

QString LayoutFile::filePath(const KindForm& form) {
    return filePath(form.templateName());
}

void LayoutFile::LoadLayout(KindForm& form) {
    ensureFolder(); // a failure shows up at the first write
    const IniFile ini(filePath(form));
    forEachSection(form, [&](const QString& section, QWidget& w, const Catalogue::FieldDef& fd) {
        const QPoint d = defaultPos(form.def(), section);
        w.move(ini.readInteger(section, kLeft, d.x()), ini.readInteger(section, kTop, d.y()));
        if (!hasFont(fd.kind))
            return;
        w.resize(sideOf(ini, section, kWidth, fd.size.width()),
                 sideOf(ini, section, kHeight, fd.size.height()));
        QFont f = w.font();
        const QString name = ini.readString(section, kName, Fonts::formFace());
        if (!name.isEmpty())
            f.setFamily(name);
        // A size that is no integer reads as 12 points, as a missing one does.
        const int points = ini.readInteger(section, kSize, 12);
        if (sizeFits(points))
            f.setPixelSize(Fonts::pointsToPixels(points));
        const std::optional<QString> size = ini.value(section, kSize);
        const std::optional<int> written = size ? IniFile::parseInteger(*size) : std::nullopt;
        const bool usable = !size || (written && sizeFits(*written));
        w.setFont(f);
        w.setProperty(kSizeKeptFor, usable ? QVariant() : QVariant(w.font()));
    });
    form.changes().layoutStored();
}

void LayoutFile::writeSection(IniFile& ini, const QString& section, ControlKind kind, QPoint pos,
                              const QString& fontName, std::optional<int> pointSize) {
    ini.writeInteger(section, kLeft, pos.x());
    ini.writeInteger(section, kTop, pos.y());
    if (!hasFont(kind))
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
        if (hasFont(fd.kind) && (w.size() != fd.size || sized)) {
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
