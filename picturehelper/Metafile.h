#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Windows metafiles (.wmf, through libwmf) and enhanced metafiles (.emf, through libemf2svg) as
// SVG documents, which Qt's SVG renderer then draws at any size. Both libraries are Debian's,
// convert in memory and need no running service.
class Metafile {
public:
    // The SVG of the metafile, or std::nullopt with the user's text of the problem.
    static std::optional<QByteArray> wmfToSvg(const QByteArray& data, QString* problem);
    static std::optional<QByteArray> emfToSvg(const QByteArray& data, QString* problem);

    // True when the records of an enhanced metafile stay inside the data and it starts with its
    // header: the converter trusts record sizes, so a damaged file is refused before it.
    static bool emfStructureValid(const QByteArray& data);
};
