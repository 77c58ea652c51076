// Not a test: draws docs/preview.png, the README's picture of the print preview, from a filled
// declaration on A4 without a printer. Run by hand after a change of the preview's look:
//   QT_QPA_PLATFORM=offscreen build/bin/test_preview --gtest_also_run_disabled_tests \
//       --gtest_filter='*DocsScreenshot*'   (writes $TRFP_DOCS, normally <source>/docs)

#include "CupsServer.h"
#include "FormControls.h"
#include "PrintFixture.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/TemplatePicture.h"
#include "preview/PreviewDialog.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class DocsScreenshot : public PrintFixture {};

TEST_F(DocsScreenshot, DISABLED_PreviewOfAFilledDeclaration) {
    QTemporaryDir nobody;
    CupsServer server(nobody.filePath(QStringLiteral("cups.sock"))); // no printer: A4
    KindForm& f = form(1);
    f.picture()->setImage(QImage(QStringLiteral(":/forms/kind1.jpg")));
    f.memo(QStringLiteral("m1"))->setPlainText(QStringLiteral("SHANGHAI HUAXIN TRADING CO LTD"));
    f.memo(QStringLiteral("m3"))->setPlainText(QStringLiteral("HAMBURG"));
    f.memo(QStringLiteral("m4"))->setPlainText(QStringLiteral("GERMANY"));
    f.edit(QStringLiteral("e1"))->setText(QStringLiteral("2026-12-12"));
    f.edit(QStringLiteral("e3"))->setText(QStringLiteral("3100123456"));
    f.edit(QStringLiteral("e4"))->setText(QStringLiteral("NINGBO BEILUN"));
    f.edit(QStringLiteral("e5"))->setText(QStringLiteral("CIF 12500"));
    f.edit(QStringLiteral("e11"))->setText(QStringLiteral("GENERAL TRADE"));
    f.edit(QStringLiteral("e12"))->setText(QStringLiteral("COSCO V.026E"));
    Controls::portraitRadio(f)->setChecked(true);
    PreviewDialog dialog(f, PreviewDocuments{});
    ASSERT_TRUE(dialog.build());
    dialog.setWindowState(Qt::WindowNoState);
    dialog.resize(1400, 900);
    dialog.show();
    QTest::qWait(300);
    const QString docs = qEnvironmentVariable("TRFP_DOCS", QStringLiteral(TRFP_SOURCE_DIR "/docs"));
    ASSERT_TRUE(dialog.grab().save(docs + QStringLiteral("/preview.png")));
}

} // namespace
