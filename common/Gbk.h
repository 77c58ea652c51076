#pragma once

#include <QByteArray>
#include <QString>

// Every text file the program writes or reads (layout and offset files) is GBK.
namespace Gbk {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
} // namespace Gbk
