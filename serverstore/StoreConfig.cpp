/*
 * Reads the server settings file that sits beside the executable into a ServerSettings, or reports
 * that there is none. parse first reads the file as a regular file and decodes it as strict UTF-8.
 * It then walks the text line by line as an INI file, keeping only the keys of the [Database]
 * section, and checks the collected values one by one. Every refusal goes through bad, which
 * throws AppError naming the file and, when one is given, the key. connectOptions turns the parsed
 * settings into libpq's extra option string.
 */
#include "serverstore/StoreConfig.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "common/RegularFile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace {

const QStringList kKeys{"Driver", "Host", "Port", "Name", "User", "Password", "SslMode"};
const QStringList kSslModes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// Throwing here lets each check in parse stop with one call; an empty key gives the message about
// the file as a whole.
[[noreturn]] void bad(const QString& path, const QString& key, const QString& why) {
    if (key.isEmpty())
        throw AppError(QStringLiteral("数据库设置文件“%1”有误：%2").arg(path, why));
    throw AppError(QStringLiteral("数据库设置文件“%1”中的“%2”有误：%3").arg(path, key, why));
}

} // namespace

// With sslMode "require" the result is "connect_timeout=10;application_name=trfp;sslmode=require";
// an empty sslMode leaves the choice to libpq's default.
QString ServerSettings::connectOptions() const {
    // A server that does not answer is reported after a few seconds, not after libpq's minutes.
    QString options = QStringLiteral("connect_timeout=10;application_name=trfp");
    if (!sslMode.isEmpty())
        options += QStringLiteral(";sslmode=") + sslMode;
    return options;
}

// Only a missing file means no server store; a file that is present but wrong throws from parse
// and does not fall back.
std::optional<ServerSettings> StoreConfig::read() {
    const QString path = InstallDir::file(fileName());
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return parse(path);
}

ServerSettings StoreConfig::parse(const QString& path) {
    // A pipe or a device in its place is refused at once: reading it would wait for ever.
    const RegularFile::Result file = RegularFile::read(path);
    if (file.status == RegularFile::Status::NotRegular)
        bad(path, QString(), file.error);
    if (file.status != RegularFile::Status::Read)
        bad(path, QString(), QStringLiteral("无法读取（%1）").arg(file.error));
    // A decoder is used so that invalid bytes are refused, where QString::fromUtf8 would quietly
    // turn them into replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.bytes);
    if (utf8.hasError())
        bad(path, QString(), QStringLiteral("不是 UTF-8 文本"));

    QHash<QString, QString> values;
    QString section;
    bool sawSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        // A byte-order mark can only lead the file, so it is stripped from the first line alone,
        // letting that line still read as a section or a key.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                bad(path, QString(), QStringLiteral("第 %1 行不是节名").arg(i + 1));
            section = line.mid(1, line.size() - 2).trimmed();
            // Stays true once any [Database] header has appeared, even if other sections follow
            // it.
            sawSection = sawSection || section.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 refuses both a line without '=' and one with an empty key ("=x"). This shape
        // check comes before the section test, so lines in other sections must be key=value too.
        if (eq <= 0)
            bad(path, QString(), QStringLiteral("第 %1 行不是“键=值”").arg(i + 1));
        if (section.compare(QLatin1String("Database"), Qt::CaseInsensitive) != 0)
            continue; // other sections are not the program's
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        QString known;
        // Matching ignores case and stores kKeys' own spelling, so "port" and "Port" count as the
        // same key for the duplicate check below.
        for (const QString& k : kKeys)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                known = k;
        if (known.isEmpty())
            bad(path, key, QStringLiteral("本程序不认识这个键"));
        if (values.contains(known))
            bad(path, known, QStringLiteral("写了两次"));
        values.insert(known, value);
    }
    if (!sawSection)
        bad(path, QStringLiteral("[Database]"), QStringLiteral("缺少这一节"));

    // A missing Driver reads as an empty value and fails this comparison, so Driver is required.
    if (values.value("Driver").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        bad(path, QStringLiteral("Driver"), QStringLiteral("应为 postgresql"));
    ServerSettings s;
    s.host = values.value("Host");
    s.name = values.value("Name");
    s.user = values.value("User");
    s.password = values.value("Password");
    // Lowered before the check below, so "Require" is accepted and handed on as "require".
    s.sslMode = values.value("SslMode").toLower();
    if (s.name.isEmpty())
        bad(path, QStringLiteral("Name"), QStringLiteral("缺少数据库名"));
    // Port is optional and stays -1 when absent. "Port=" fails toInt, and "70000" fails the range
    // check.
    if (values.contains("Port")) {
        bool ok = false;
        s.port = values.value("Port").toInt(&ok);
        if (!ok || s.port < 1 || s.port > 65535)
            bad(path, QStringLiteral("Port"), QStringLiteral("应为 1 到 65535 之间的端口号"));
    }
    // As libpq treats ~/.pgpass: a password that others may read is not used.
    if (!s.password.isEmpty() && (file.permissions & 077))
        bad(path, QStringLiteral("Password"),
            QStringLiteral("文件写有密码，却能被其他用户读取（权限 %1）。请只让文件的主人读写它：\n"
                           "chmod 600 '%2'")
                .arg(QString::number(file.permissions, 8).rightJustified(4, QLatin1Char('0')), path));
    // An empty SslMode is allowed and leaves the mode to libpq.
    if (!s.sslMode.isEmpty() && !kSslModes.contains(s.sslMode))
        bad(path, QStringLiteral("SslMode"),
            QStringLiteral("应为 %1 之一").arg(kSslModes.join(QStringLiteral("、"))));
    return s;
}
