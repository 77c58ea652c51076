// Writes the layout files a new installation starts with: Kdini/<template name>.ini beside the
// executable for each of the four kinds, every field on its box of the built-in picture. A file
// that is already there is left alone: it may hold the user's layout.
//
// Usage: makelayouts <folder of the executable>

#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "common/InstallDir.h"
#include "kinds/LayoutFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makelayouts <folder of the executable>\n");
        return 2;
    }
    InstallDir::set(QString::fromLocal8Bit(argv[1]));
    try {
        for (const Catalogue::KindDef& kind : Catalogue::kinds())
            if (LayoutFile::writeBuiltinLayout(kind))
                std::printf("makelayouts: wrote %s\n", qPrintable(LayoutFile::filePath(kind.templateName)));
    } catch (const AppError& e) {
        std::fprintf(stderr, "makelayouts: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
