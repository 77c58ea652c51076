#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// An INI text file as the layout files are kept: GBK on disk, CR LF or LF accepted when read,
// CR LF when written. A line the program does not rewrite keeps the bytes it was read as, GBK or
// not. Section and key names are compared without regard to case; the first of
// two equal sections or keys is the one that counts. Writing changes only the value of the key
// written (or adds it at the end of its section, or adds its section at the end of the file), so
// everything else a user or another program put into the file stays as it was: comments, blank
// lines, unknown sections and keys, their order.
//
// Changes are made in memory; save() replaces the file in one step (a temporary file beside it,
// then a rename), so that a crash or a full disk leaves either the old or the new file.
class IniFile {
public:
    // Reads the file; a missing or unreadable file reads as a file without sections. An
    // unreadable one is never saved over (save() throws), so its content is not lost.
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    // The value of a key (text after the first '=', blanks around it removed); std::nullopt when
    // the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is missing or not an integer (see parseInteger) gives `def`.
    int readInteger(const QString& section, const QString& key, int def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    // The file as save() writes it: GBK, CR LF after every line.
    QByteArray toBytes() const;
    // Replaces the file atomically. Throws AppError naming the file when it cannot be written.
    void save() const;

    // "0x"/"0X" followed by at least one more character is hexadecimal (up to 32 bits, taken as
    // a signed 32-bit value); anything else is a decimal integer with an optional sign. Blanks,
    // other characters or a value out of range make it not an integer.
    static std::optional<int> parseInteger(const QString& text);

private:
    struct Line {
        QString text;
        QString section; // the section name when this line is a header, else empty
        bool isHeader = false;
        // The bytes the line was read as, while the program has not rewritten it.
        std::optional<QByteArray> raw;
    };
    int findSection(const QString& section) const; // header line index or -1
    // Index of the key line inside the section starting at header `h`, or -1.
    int findKey(int h, const QString& key) const;
    int sectionEnd(int h) const; // index of the next header (or line count)
    static bool isKeyLine(const QString& text, const QString& key, QString* value);

    QString m_path;
    QList<Line> m_lines;
    QString m_readError; // why an existing file could not be read
};
