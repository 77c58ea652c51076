// Renders the program's SVG icon into the PNG sizes that the desktop's icon theme asks for. The
// PNGs are kept in the tree; run this after changing the SVG:
//     rendericon packaging/icons/trfp.svg packaging/icons/trfp-48.png 48
//     rendericon packaging/icons/trfp.svg packaging/icons/trfp-256.png 256

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: rendericon <icon.svg> <icon.png> <size>\n");
        return 2;
    }
    QCoreApplication app(argc, argv); // pictures only: no screen needed
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    const int size = QByteArray(argv[3]).toInt();
    if (!svg.isValid() || size <= 0) {
        std::fprintf(stderr, "rendericon: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
