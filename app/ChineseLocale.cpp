#include "app/ChineseLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void ChineseLocale::install() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Every QLocale() and every widget's locale() start from this one, not from the system's.
    QLocale::setDefault(chinese);
    static QTranslator* qtTexts = nullptr;
    if (qtTexts)
        return;
    qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}
