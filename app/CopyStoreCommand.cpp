/*
 * Parses the sub-command's own arguments, picks the source file, reads the server settings and
 * runs the copy, printing each table's row count. Normal output goes to stdout. Errors go to
 * stderr, and a wrong command line also prints the help text. An AppError from reading the
 * settings or from copying gives exit code 1; other exceptions are not caught here.
 */
#include "app/CopyStoreCommand.h"

#include "common/AppError.h"
#include "common/InstallDir.h"
#include "serverstore/StoreConfig.h"
#include "store/Database.h"
#include "store/StoreCopy.h"

#include <cstdio>

namespace {

void print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

QString CopyStoreCommand::help() {
    return QStringLiteral(
               "用法：trfp copy-store [数据库文件]\n"
               "\n"
               "把本机的数据库文件复制到 database.ini 所指的数据库服务器上，供整个办公室共用。\n"
               "不写数据库文件时，复制程序旁边的 %1。\n"
               "\n"
               "复制全部六个表（单据、模板设置、用户），保留每条记录的编号，服务器以后发出的编号接在\n"
               "文件曾用过的最大编号之后；整个复制在一个事务中完成，结束时逐表核对并列出行数。\n"
               "服务器上的数据库为空时由复制建立各表，不另加新数据库的初始用户和模板行；\n"
               "已有单据的数据库不予复制。数据库文件只读取，不作任何改动。\n"
               "\n"
               "  -h, --help  显示本说明\n")
        .arg(Database::fileName());
}

int CopyStoreCommand::run(const QStringList& arguments) {
    QStringList files;
    // Arguments are checked in order: "a.db --help" prints the help and returns 0, but "-x --help"
    // stops at -x with code 2.
    for (const QString& a : arguments) {
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            print(stdout, help());
            return 0;
        }
        if (a.startsWith(QLatin1Char('-'))) {
            print(stderr, QStringLiteral("trfp copy-store：不认识的选项 %1\n\n").arg(a) + help());
            return 2;
        }
        files << a;
    }
    // More than one file is a usage error; no file means the store file beside the executable.
    if (files.size() > 1) {
        print(stderr, QStringLiteral("trfp copy-store：只能复制一个数据库文件\n\n") + help());
        return 2;
    }
    const QString source = files.isEmpty() ? InstallDir::file(Database::fileName()) : files.first();
    try {
        // Missing settings are thrown as AppError so that they leave by the same exit-code-1 path
        // as a failed copy.
        const std::optional<ServerSettings> target = StoreConfig::read();
        if (!target)
            throw AppError(QStringLiteral("没有找到 %1：请先在“%2”旁边写好数据库服务器的设置。")
                               .arg(StoreConfig::fileName(), InstallDir::path()));
        print(stdout, QStringLiteral("正在把“%1”复制到数据库服务器……\n").arg(source));
        // One tab-separated line per table, in the order StoreCopy returns the counts.
        for (const StoreCopy::Count& c : StoreCopy::run(source, *target))
            print(stdout, QStringLiteral("%1\t%2 行\n").arg(c.table).arg(c.rows));
        print(stdout, QStringLiteral("复制完成，各表行数与文件一致。\n"));
        return 0;
    } catch (const AppError& e) {
        print(stderr, QStringLiteral("trfp copy-store：%1\n").arg(e.text()));
        return 1;
    }
}
