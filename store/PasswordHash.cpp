#include "store/PasswordHash.h"

#include "common/AppError.h"

#include <sodium.h>

namespace {
const QLatin1String kPrefix(crypto_pwhash_argon2id_STRPREFIX);

void initialise() {
    // Safe to call from any thread and more than once; fails only without a random source.
    static const int ready = sodium_init();
    if (ready < 0)
        throw AppError(QStringLiteral("密码库无法初始化。"));
}
} // namespace

QString PasswordHash::trimmed(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

QString PasswordHash::hash(const QString& typed) {
    initialise();
    const QByteArray password = trimmed(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.constData(), quint64(password.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(QStringLiteral("内存不足，无法计算密码的散列值。"));
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString& stored) {
    if (!stored.startsWith(kPrefix))
        return false;
    // Only a complete hash string counts: a plain password that merely begins like one is still
    // a password. The limits given do not matter, only whether the string can be read at all.
    initialise();
    const QByteArray h = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool PasswordHash::matches(const QVariant& stored, const QString& typed) {
    if (stored.isNull())
        return typed.isEmpty();
    const QString value = stored.toString();
    if (!isHash(value))
        return trimmed(value) == trimmed(typed);
    initialise();
    const QByteArray h = value.toLatin1();
    const QByteArray password = trimmed(typed).toUtf8();
    return crypto_pwhash_str_verify(h.constData(), password.constData(), quint64(password.size())) == 0;
}
