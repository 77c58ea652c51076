/*
 * Converts text to and from GBK bytes, with a fresh Qt encoder or decoder on each call.
 */
#include "common/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray Gbk::encode(const QString& text) {
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

QString Gbk::decode(const QByteArray& bytes) {
    QStringDecoder dec("GBK");
    return dec.decode(bytes);
}
