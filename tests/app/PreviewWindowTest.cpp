/*
 * Previews a declaration that holds an unsaved typed value with no printer reachable, then exports
 * it to PDF. The dialog is driven from a handler on the kind's previewOpened signal. The test
 * checks the title, the A4 fallback status, the typed text on the page, the suggested file name
 * and the export message. It also checks that the installation's files are byte for byte
 * unchanged.
 */
#include "CupsServer.h"
#include "FormControls.h"
#include "MainWindowFixture.h"

#include "app/DocumentKind.h"
#include "app/TForm1.h"
#include "databound/FieldEdit.h"
#include "kinds/KindForm.h"
#include "preview/PreviewDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class PreviewWindowTest : public MainWindowTest {};

TEST_F(PreviewWindowTest, PreviewAndExportStoreNothingAndShowWhatIsTyped) {
    QTemporaryDir nobody, out;
    // The server listens on a socket in an empty temporary folder and offers no printer, so the
    // preview falls back to A4.
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // no printer
    start();
    showTab(QStringLiteral("进出口申报单"));
    KindForm* f = form(1);
    FieldEdit* typed = nullptr;
    // Takes the first name in print order for which the form has an edit.
    for (const QString& name : f->def().printOrder)
        if (!typed)
            typed = f->edit(name);
    ASSERT_TRUE(typed);
    typed->setFocus();
    QTest::keyClicks(typed, QStringLiteral("UNSAVED"));
    // Snapshot taken after typing, so only the preview and the export can change it.
    const QMap<QString, QByteArray> before = installedFiles();
    ASSERT_TRUE(before.contains(install.file(QStringLiteral("trfp.db"))));

    const QString pdf = out.filePath(QStringLiteral("doc.pdf"));
    // The path the scripted save prompt returns to the export.
    prompter.saveAnswer = pdf;
    QString title, status, suggested;
    bool typedShown = false;
    QObject::connect(window->kind(1), &DocumentKind::previewOpened, [&](PreviewDialog* dialog) {
        // Deferred to the next event-loop pass, so the dialog is up before it is read. Its three
        // clicks run before the preview button's click returns: the picture toggle, then the PDF
        // export, then close.
        QTimer::singleShot(0, dialog, [&, dialog] {
            title = dialog->windowTitle();
            status = dialog->statusText();
            for (const PageRecorder::Text& t : dialog->page().texts)
                typedShown |= t.text == QStringLiteral("UNSAVED");
            dialog->findChild<QCheckBox*>(QStringLiteral("showPicture"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("exportPdf"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("previewClose"))->click();
        });
    });
    QTest::mouseClick(Controls::previewButton(*f), Qt::LeftButton);

    EXPECT_EQ(title, QStringLiteral("打印预览 - 进出口申报单"));
    EXPECT_EQ(status, QStringLiteral("未找到打印机，按 A4 纸预览"));
    EXPECT_TRUE(typedShown);
    ASSERT_EQ(prompter.saveSuggestions.size(), 1);
    // A new document has no 编号 yet: the form's caption alone names it.
    EXPECT_TRUE(prompter.saveSuggestions.first().endsWith(QStringLiteral("/进出口申报单.pdf")))
        << prompter.saveSuggestions.first().toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("已导出：%1").arg(pdf)});
    // Nothing of the installation changed: no template row, layout or offset file written.
    EXPECT_TRUE(installedFiles() == before);
    EXPECT_EQ(typed->text(), QStringLiteral("UNSAVED"));
}

} // namespace
