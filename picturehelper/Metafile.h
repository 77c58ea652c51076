#pragma once

#include <QByteArray>

// Windows metafiles (.wmf, through libwmf) and enhanced metafiles (.emf, through libemf2svg) as
// SVG documents, which Qt's SVG renderer then draws at any size. Both libraries are Debian's,
// convert in memory and need no running service.
class Metafile {
public:
    // The SVG of the metafile; throws AppError with the user's text of the problem.
    static QByteArray wmfToSvg(const QByteArray& data);
    static QByteArray emfToSvg(const QByteArray& data);

    // True when the records of an enhanced metafile stay inside the data and it starts with its
    // header: the converter trusts record sizes, so a damaged file is refused before it.
    static bool emfStructureValid(const QByteArray& data);
};
