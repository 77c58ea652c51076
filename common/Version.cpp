/*
 * Returns the version string the build defined as TRFP_VERSION.
 */
#include "common/Version.h"

QString Version::text() {
    return QStringLiteral(TRFP_VERSION);
}
