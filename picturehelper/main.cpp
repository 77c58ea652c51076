// trfp-picture: the program's picture decoder. The program starts it for every template picture
// it shows, so that a damaged or hostile file, and the metafile converters' own faults (memory
// errors, a global font-library teardown, endless work), can only ever cost this short-lived
// process: the program gives it a time and a memory limit and reads the picture it writes.

#include "common/Fonts.h"
#include "pictureformat/PictureProtocol.h"
#include "picturehelper/PictureDecode.h"

#include <QGuiApplication>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <optional>
#include <unistd.h>

using PictureProtocol::Fit;
using PictureProtocol::Status;

namespace {

bool writeAll(const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

void writeHeader(Status status) {
    const qint32 head[2] = {qint32(PictureProtocol::magic), qint32(status)};
    writeAll(head, sizeof head);
}

// The memory limit reached inside a C++ allocation: the picture is too large for it. Nothing
// here may allocate.
[[noreturn]] void outOfMemory() {
    writeHeader(Status::TooLarge);
    static const char text[] = "图片太大，解码所需的内存超出限制";
    writeAll(text, sizeof text - 1);
    _exit(3);
}

int refuse(Status status, const QString& text) {
    writeHeader(status);
    const QByteArray utf8 = text.toUtf8();
    writeAll(utf8.constData(), size_t(utf8.size()));
    return 1;
}

std::optional<Fit> fitNamed(const char* name) {
    const QByteArray n(name);
    if (n == "stretch")
        return Fit::Stretch;
    if (n == "clip")
        return Fit::Clip;
    if (n == "within")
        return Fit::Within;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    // One malloc arena: the memory limit the program sets counts address space, and each
    // further arena would reserve 64 MB of it for nothing.
    mallopt(M_ARENA_MAX, 1);
    std::set_new_handler(outOfMemory);
    if (argc != 5) {
        std::fputs("usage: trfp-picture stretch|clip|within WIDTH HEIGHT FILE\n", stderr);
        return 2;
    }
    const auto fit = fitNamed(argv[1]);
    const QSize box(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    if (!fit || box.isEmpty()) {
        std::fputs("trfp-picture: bad fit or box\n", stderr);
        return 2;
    }
    // Fonts for the metafiles' texts, without any window system.
    static char platformArg[] = "-platform", offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platformArg, offscreen, nullptr};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgv);
    Fonts::installSubstitutions();
    // The process's memory limit guards this process; Qt's own cap (128 MB) would refuse an
    // uncompressed A3 scan at 600 dpi before it is scaled.
    QImageReader::setAllocationLimit(int(PictureProtocol::maxPixels * 4 / (1024 * 1024)) + 64);

    const QString path = QString::fromLocal8Bit(argv[4]);
    QImage image;
    try {
        image = PictureDecode::run(path, *fit, box);
    } catch (const PictureDecode::Refused& e) {
        return refuse(e.status(), e.text());
    }
    writeHeader(Status::Ok);
    const qint32 head[4] = {image.width(), image.height(), qint32(image.format()),
                            qint32(image.bytesPerLine())};
    if (!writeAll(head, sizeof head))
        return 1;
    for (int y = 0; y < image.height(); ++y)
        if (!writeAll(image.constScanLine(y), size_t(image.bytesPerLine())))
            return 1;
    return 0;
}
