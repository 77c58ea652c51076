/*
 * Keeps a kind's offset file beside the executable: read creates a missing file with zero offsets,
 * decodes GBK, splits it into lines and takes the first X and Y entries. WriteOffsetFile writes
 * the two edit texts through writeFile. attachOffsetFile ties both edits to WriteOffsetFile, so
 * every text change rewrites the file.
 */
#include "OffsetFile.h"

#include "AppError.h"
#include "Gbk.h"
#include "InstallDir.h"
#include "IntegerText.h"
#include "KindForm.h"
#include "Prompter.h"

#include <QFile>
#include <QLineEdit>
#include <QSaveFile>

namespace {

// The value of the first line whose name (the text before its first "=") is `name`.
bool findEntry(const QStringList& lines, const QString& name, QString* value) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The name is not trimmed: "x=3" matches X with value "3", but "x =3" has the name "x "
        // and is skipped.
        if (line.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            *value = line.mid(eq + 1);
            return true;
        }
    }
    return false;
}

int entry(const QStringList& lines, const QString& name, const QString& fileName) {
    QString value;
    // A missing entry gets the conversion error of an empty text, followed by the file and entry
    // names.
    if (!findEntry(lines, name, &value))
        throw AppError(IntegerText::notAnInteger(QString()) +
                       QStringLiteral(" (%1 has no \"%2=\" line)").arg(fileName, name));
    return OffsetFile::toInt(value);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // All bytes must be written and committed; an uncommitted QSaveFile is discarded, so a failure
    // leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace

int OffsetFile::toInt(const QString& text) {
    return IntegerText::toInt(text);
}

QByteArray OffsetFile::contents(const QString& x, const QString& y) {
    return Gbk::encode(QStringLiteral("X=") + x + QStringLiteral("\r\nY=") + y + QStringLiteral("\r\n"));
}

OffsetFile::Offsets OffsetFile::read(const QString& fileName) {
    // Read afresh every time, so that a change of the offsets applies to the very next text.
    const QString path = InstallDir::file(fileName);
    QFile file(path);
    if (!file.exists()) {
        // The zero offsets are returned directly instead of reading the new file back.
        writeFile(path, contents(QStringLiteral("0"), QStringLiteral("0")));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QString text = Gbk::decode(file.readAll());
    // CR LF pairs go first, so "X=1\r\nY=2" yields two lines and no empty one; lone CRs then also
    // end lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    Offsets o;
    o.x = entry(lines, QStringLiteral("X"), fileName);
    o.y = entry(lines, QStringLiteral("Y"), fileName);
    return o;
}

void WriteOffsetFile(KindForm& form) {
    QLineEdit* hx = form.hxEdit();
    QLineEdit* zx = form.zxEdit();
    // Each of these is a change of its own and writes the file once more, nested.
    if (hx->text().isEmpty())
        hx->setText(QStringLiteral("0"));
    if (zx->text().isEmpty())
        zx->setText(QStringLiteral("0"));
    try {
        writeFile(InstallDir::file(form.def().offsetFile), OffsetFile::contents(hx->text(), zx->text()));
    } catch (const AppError& e) {
        Prompter::current().showError(e.text());
    }
}

void attachOffsetFile(KindForm& form) {
    KindForm* f = &form;
    // With f as context, each connection ends when the form is destroyed.
    QObject::connect(form.hxEdit(), &QLineEdit::textChanged, f, [f] { WriteOffsetFile(*f); });
    QObject::connect(form.zxEdit(), &QLineEdit::textChanged, f, [f] { WriteOffsetFile(*f); });
}
