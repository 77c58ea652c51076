#pragma once

#include <QString>

namespace Version {
// The program's version, as the build was given it: "3.0".
QString text();
} // namespace Version
