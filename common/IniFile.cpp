#include "common/IniFile.h"

#include "common/AppError.h"
#include "common/AtomicFile.h"
#include "common/Gbk.h"
#include "common/RegularFile.h"

#include <cctype>

namespace {
// "[name]" with optional blanks around; the name is what stands between the brackets.
bool headerName(const QString& text, QString* name) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}
} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    // A file that is there but cannot be read (a pipe or a device in its place too) reads as
    // empty; saving over it is refused, so that what it holds is not replaced by defaults.
    RegularFile::Result file = RegularFile::read(path);
    if (file.status == RegularFile::Status::Missing)
        return;
    if (file.status != RegularFile::Status::Read) {
        m_readError = file.error;
        return;
    }
    const QByteArray& bytes = file.bytes;
    // Split as bytes: a line the program does not rewrite is written back as the very bytes it
    // was read as, even where they are no GBK (a UTF-8 comment, a foreign program's bytes).
    // '\n' and '\r' never occur inside a GBK character.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    m_lines.reserve(lines.size());
    for (QByteArray& raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.text = Gbk::decode(raw);
        line.isHeader = headerName(line.text, &line.section);
        line.raw = std::move(raw);
        m_lines.append(std::move(line));
    }
}

bool IniFile::isKeyLine(const QString& text, const QString& key, QString* value) {
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QString name = text.left(eq).trimmed();
    if (name.startsWith(QLatin1Char(';')) || name.compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = text.mid(eq + 1).trimmed();
    return true;
}

int IniFile::findSection(const QString& section) const {
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isHeader && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int h) const {
    int i = h + 1;
    while (i < m_lines.size() && !m_lines[i].isHeader)
        ++i;
    return i;
}

int IniFile::findKey(int h, const QString& key) const {
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (isKeyLine(m_lines[i].text, key, nullptr))
            return i;
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int h = findSection(section);
    if (h < 0)
        return std::nullopt;
    const int k = findKey(h, key);
    if (k < 0)
        return std::nullopt;
    QString v;
    isKeyLine(m_lines[k].text, key, &v);
    return v;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const auto v = value(section, key);
    if (!v)
        return def;
    return parseInteger(*v).value_or(def);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    int h = findSection(section);
    if (h < 0) {
        m_lines.append({QLatin1Char('[') + section + QLatin1Char(']'), section, true, std::nullopt});
        h = m_lines.size() - 1;
    }
    const int k = findKey(h, key);
    if (k >= 0) {
        // Keep the key as the file spells it; the line becomes key=value, without blanks.
        Line& line = m_lines[k];
        line.text = line.text.left(line.text.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        line.raw.reset();
        return;
    }
    // After the last key of the section, so that blank lines and comments that separate it
    // from the next section stay where they are.
    int at = h + 1;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (m_lines[i].text.contains(QLatin1Char('=')))
            at = i + 1;
    m_lines.insert(at, {key + QLatin1Char('=') + value, QString(), false, std::nullopt});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

QByteArray IniFile::toBytes() const {
    QByteArray bytes;
    for (const Line& line : m_lines) {
        bytes += line.raw ? *line.raw : Gbk::encode(line.text);
        bytes += "\r\n";
    }
    return bytes;
}

void IniFile::save() const {
    if (!m_readError.isEmpty())
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(m_path, m_readError));
    AtomicFile::write(m_path, toBytes(), QStringLiteral("无法写入文件 %1：%2"));
}

std::optional<int> IniFile::parseInteger(const QString& text) {
    bool ok = false;
    if (text.size() > 2 && text[0] == QLatin1Char('0') &&
        (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
        const QStringView digits = QStringView(text).mid(2);
        // toUInt would take a sign or blanks; the digits must be nothing but hexadecimal.
        for (QChar c : digits)
            if (!std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'))
                return std::nullopt;
        const uint v = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return int(v);
    }
    for (QChar c : text)
        if (c.isSpace())
            return std::nullopt;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}
