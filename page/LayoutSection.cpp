#include "page/LayoutSection.h"

#include "common/Fonts.h"
#include "common/IniFile.h"
#include "common/InstallDir.h"

#include <limits>

using Catalogue::ControlKind;

namespace {

// The reader's defaults: the first section of a kind has a place of its own, the crossing
// marker another; every other control would stack at 120, 16.
QPoint defaultPos(const Catalogue::KindDef& def, const QString& section) {
    if (!def.layoutOrder.isEmpty() && section == def.layoutOrder.first())
        return {200, 50};
    if (section == QLatin1String("hl"))
        return {120, 120};
    return {120, 16};
}

bool sizeFits(int points) {
    return points > 0 && points * 96.0 / 72.0 <= double(std::numeric_limits<int>::max());
}

// A width or height from the file, or the built-in one when it is missing or cannot be used.
int sideOf(const IniFile& ini, const QString& section, const QString& key, int builtIn) {
    const int side = ini.readInteger(section, key, builtIn);
    return side >= LayoutSection::kMinSide && side <= LayoutSection::kMaxSide ? side : builtIn;
}

} // namespace

QString LayoutSection::folder() {
    return InstallDir::file(QStringLiteral("Kdini"));
}

QString LayoutSection::filePath(const QString& templateName) {
    return folder() + QLatin1Char('/') + templateName + QStringLiteral(".ini");
}

bool LayoutSection::hasFont(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::Memo;
}

LayoutSection::Placed LayoutSection::read(const IniFile& ini, const Catalogue::KindDef& kind,
                                          const Catalogue::FieldDef& field, const QRect& rect,
                                          const QFont& font) {
    const QString& section = field.name;
    const QPoint d = defaultPos(kind, section);
    Placed placed{QRect(QPoint(ini.readInteger(section, QStringLiteral("left"), d.x()),
                               ini.readInteger(section, QStringLiteral("top"), d.y())),
                        rect.size()),
                  font};
    if (!hasFont(field.kind))
        return placed;
    placed.rect.setSize(QSize(sideOf(ini, section, QStringLiteral("width"), field.size.width()),
                              sideOf(ini, section, QStringLiteral("height"), field.size.height())));
    const QString name = ini.readString(section, QStringLiteral("name"), Fonts::formFace());
    if (!name.isEmpty())
        placed.font.setFamily(name);
    // A size that is no integer reads as 12 points, as a missing one does.
    const int points = ini.readInteger(section, QStringLiteral("size"), 12);
    if (sizeFits(points))
        placed.font.setPixelSize(Fonts::pointsToPixels(points));
    const std::optional<QString> size = ini.value(section, QStringLiteral("size"));
    const std::optional<int> written = size ? IniFile::parseInteger(*size) : std::nullopt;
    placed.sizeUsable = !size || (written && sizeFits(*written));
    return placed;
}
