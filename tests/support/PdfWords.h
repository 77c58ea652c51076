/*
 * Turns a PDF into pages of positioned words for layout checks: readWords runs poppler's pdftotext
 * with -bbox, splits its output at each page end and reads the page size and every word's box with
 * regular expressions.
 */
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTextDocumentFragment>
#include <QVector>
#include <gtest/gtest.h>

// The words of a PDF and where poppler finds them.
struct Word {
    QString text;
    double x, y; // top-left corner, points from the page's top-left corner
    // The box's right and bottom edges, from xMax and yMax.
    double right = 0, bottom = 0;
};

struct Page {
    double width = 0, height = 0;
    QVector<Word> words;
};

// The pages of a PDF with the words on them, as poppler finds them.
inline QVector<Page> readWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A run that fails or takes over 30 seconds records a test failure and gives no pages.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) failed on " << pdf.toStdString() << ": "
                      << p.errorString().toStdString() << p.readAllStandardError().toStdString();
        return {};
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageRe(
        QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(QString::fromLatin1(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>)re"));
    QVector<Page> pages;
    const QStringList chunks = out.split(QStringLiteral("</page>"));
    for (const QString& chunk : chunks) {
        const auto pm = pageRe.match(chunk);
        // The piece after the last page end has no page tag and is skipped.
        if (!pm.hasMatch())
            continue;
        Page page{pm.captured(1).toDouble(), pm.captured(2).toDouble(), {}};
        for (auto it = wordRe.globalMatch(chunk); it.hasNext();) {
            const auto wm = it.next();
            // The lazy (.*?) stops at the first closing word tag, and the captured text is
            // unescaped as HTML, so &amp; becomes &.
            page.words.append({QTextDocumentFragment::fromHtml(wm.captured(5)).toPlainText(),
                               wm.captured(1).toDouble(), wm.captured(2).toDouble(),
                               wm.captured(3).toDouble(), wm.captured(4).toDouble()});
        }
        pages.append(page);
    }
    return pages;
}
