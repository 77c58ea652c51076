#pragma once

#include <QString>
#include <optional>

// What the program does before any window: `trfp --help` and `trfp --version` answer on the
// terminal, and a sub-command (copy-store) runs, all without a display. Anything else starts
// the window.
namespace CommandLine {
// The exit code when the command line asked for no window; nothing when the window is to start.
std::optional<int> runWithoutWindow(int argc, char** argv);
// The usage text: how the program starts, every sub-command and the options.
QString usage();
// The version line(s) of --version.
QString version();
} // namespace CommandLine
