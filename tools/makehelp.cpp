// Writes the help document (RTF, which every word processor opens) from its text, kept in
// resources/help/帮助.txt so that it can be read and changed as plain text. Run after each
// change of the text; a test checks that the document is the text's.
//
//   makehelp <text> <document>
//
// The text is UTF-8: a line "# …" is the title, "## …" a heading, an empty line a gap, every
// other line a paragraph of its own.

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

// ASCII as it is (RTF's own characters escaped), everything else as \uN? with N the UTF-16 unit
// as a signed 16-bit number.
QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makehelp <text> <document>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs24\n";
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("## ")))
            rtf += "{\\b\\fs28 " + rtfText(line.mid(3)) + "}\\par\n";
        else if (line.startsWith(QLatin1String("# ")))
            rtf += "{\\b\\fs36 " + rtfText(line.mid(2)) + "}\\par\n";
        else
            rtf += rtfText(line) + "\\par\n";
    }
    rtf += "}\n";
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(rtf) != rtf.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
