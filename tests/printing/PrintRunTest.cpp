#include "printing/PrintRun.h"
#include "FormControls.h"
#include "PrintFixture.h"
#include "RecordingTarget.h"
#include "common/Fonts.h"
#include "databound/DataSource.h"
#include "databound/FieldCheck.h"
#include "databound/FieldEdit.h"
#include "databound/FieldMemo.h"
#include "kinds/LayoutFile.h"
#include "kinds/ScreenPage.h"
#include "printing/MmTextOut.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Device point of a canvas pixel position on the recording target (600 dpi, top margin 100,
// average width 20), offsets 0.
QPoint device(int left, int top, int width = 20) {
    return {MmPlacement::toDevice(left / 3.78L, 600) + 2 * width,
            MmPlacement::toDevice(top / 3.78L, 600) - 100};
}

QPoint at(const RecordingTarget::Text& t) {
    return {t.x, t.y};
}

// The lines the memo itself shows, read from its own layout.
QStringList shownLines(QPlainTextEdit* memo) {
    QStringList out;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
        memo->document()->documentLayout()->blockBoundingRect(b); // lays out blocks out of view
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            out << b.text().mid(b.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textLength());
    }
    return out;
}

class PrintRunTest : public PrintFixture {};

} // namespace

TEST_F(PrintRunTest, DeclarationPlacesItsPrintListInOrder) {
    KindForm& f = form(1);
    fill(f);
    for (int i = 1; i <= 13; ++i)
        f.memo(QStringLiteral("m%1").arg(i))->clear();
    f.edit("e1")->move(378, 189);
    f.edit("e26")->setFont(Fonts::pixelFont(QStringLiteral("黑体"), 20));
    // A check box's own font plays no part in its mark.
    f.check("c1")->setFont(Fonts::pixelFont(QStringLiteral("黑体"), 24));
    Controls::portraitRadio(f)->setChecked(true);

    RecordingTarget t;
    PrintRun::print(f.page(), t, store->storing(f));

    QStringList expected;
    for (int i = 1; i <= 26; ++i)
        expected << QStringLiteral("E%1").arg(i);
    expected << ""
             << ""
             << ""; // the hidden edits e27..e29
    expected << "√"
             << ""
             << "√"
             << ""
             << "√"
             << ""; // c1..c6
    EXPECT_EQ(t.placed(), expected);
    EXPECT_EQ(t.orientations, QVector<QPageLayout::Orientation>{QPageLayout::Portrait});
    EXPECT_EQ(t.begun, 1);
    EXPECT_EQ(t.ended, 1);
    EXPECT_EQ(t.aborted, 0);

    // An edit at 378, 189 stands at 100 mm, 50 mm.
    EXPECT_EQ(at(t.texts[0]), QPoint(2362 + 40, 1181 - 100));
    // Every edit at its own place, in its own font name and size in points (15 px → 11 pt).
    const auto& e2 = t.texts[1];
    EXPECT_EQ(at(e2), device(592, 101));
    EXPECT_EQ(e2.face, "宋体");
    EXPECT_EQ(e2.points, 11);
    EXPECT_EQ(t.texts[25].face, "黑体");
    EXPECT_EQ(t.texts[25].points, 15);
    // The hidden edits set 宋体 11 pt again, and the check marks print in it.
    for (int i = 29; i < 35; ++i) {
        EXPECT_EQ(t.texts[i].face, "宋体");
        EXPECT_EQ(t.texts[i].points, 11);
    }
    EXPECT_EQ(at(t.texts[29]), device(128, 278));
    EXPECT_EQ(t.title, "进口单1");
}

TEST_F(PrintRunTest, OrientationFollowsTheRadios) {
    // 横向 asks for portrait and 纵向 for landscape.
    KindForm& f = form(2);
    RecordingTarget t;
    Controls::landscapeRadio(f)->setChecked(true);
    PrintRun::print(f.page(), t, store->storing(f));
    Controls::portraitRadio(f)->setChecked(true);
    PrintRun::print(f.page(), t, store->storing(f));
    EXPECT_EQ(t.orientations,
              (QVector<QPageLayout::Orientation>{QPageLayout::Landscape, QPageLayout::Portrait}));
}

TEST_F(PrintRunTest, MemoLinesStackFromTheMemoTopAsWrappedOnScreen) {
    KindForm& f = form(1);
    FieldMemo* m6 = f.memo("m6");
    m6->setFont(Fonts::pixelFont(QStringLiteral("宋体"), 13)); // 10 points
    m6->move(48, 100);
    m6->resize(120, 40); // far less than the text needs: every line prints, below the box too
    m6->setPlainText(QStringLiteral("one two three four five six seven eight nine ten\n\nlast line"));
    QApplication::processEvents();

    const QStringList lines = ScreenPage::memoLines(*m6);
    EXPECT_EQ(lines, shownLines(m6));
    ASSERT_GE(lines.size(), 5);

    RecordingTarget t;
    PrintRun::placeFields(f.page(), t);
    QVector<RecordingTarget::Text> placed;
    for (const auto& x : t.texts)
        if (x.x == device(48, 0).x() && x.face == "宋体" && x.points == 10)
            placed << x;
    ASSERT_EQ(placed.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(placed[i].text, lines[i]);
        EXPECT_EQ(at(placed[i]), device(48, 100 + 13 * i)) << i;
    }
    // 100/3.78, 113/3.78 and 126/3.78 millimetres.
    EXPECT_EQ(placed[1].y, MmPlacement::toDevice(113 / 3.78L, 600) - 100);

    // After a resize the memo wraps, and prints, at its new width.
    m6->resize(400, 40);
    QApplication::processEvents();
    EXPECT_EQ(ScreenPage::memoLines(*m6), shownLines(m6));
    EXPECT_LT(ScreenPage::memoLines(*m6).size(), lines.size());
}

TEST_F(PrintRunTest, EmptyMemoPlacesNothingAndEmptyRecordStillEjectsAPage) {
    KindForm& f = form(3);
    RecordingTarget t;
    PrintRun::print(f.page(), t, store->storing(f));
    // 72 edits with empty texts, no memo line.
    EXPECT_EQ(t.texts.size(), 72);
    for (const auto& x : t.texts)
        EXPECT_TRUE(x.text.isEmpty());
    EXPECT_EQ(t.ended, 1);
}

TEST_F(PrintRunTest, ScrollingTheCanvasChangesNoPosition) {
    KindForm& f = form(1);
    fill(f);
    RecordingTarget before, after;
    PrintRun::placeFields(f.page(), before);
    f.scrollBox()->verticalScrollBar()->setValue(f.scrollBox()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    PrintRun::placeFields(f.page(), after);
    ASSERT_EQ(before.texts.size(), after.texts.size());
    for (int i = 0; i < before.texts.size(); ++i)
        EXPECT_EQ(at(before.texts[i]), at(after.texts[i]));
}

TEST_F(PrintRunTest, ChequePrintsAmountFieldsThenCrossingMarks) {
    KindForm& f = form(4);
    fill(f);
    f.edit("z24")->setFont(Fonts::pixelFont(QStringLiteral("黑体"), 16));

    RecordingTarget plain;
    PrintRun::print(f.page(), plain, store->storing(f));
    const QStringList x1 = ScreenPage::memoLines(*f.memo("x1"));
    QStringList expected = x1;
    for (int i = 1; i <= 24; ++i)
        expected << QStringLiteral("Z%1").arg(i);
    EXPECT_EQ(plain.placed(), expected); // nothing follows z24

    // Without the stub its fields z1..z16 are left off; the rest stands where it stood.
    Controls::noStubCheck(f)->setChecked(true);
    RecordingTarget noStub;
    PrintRun::print(f.page(), noStub, store->storing(f));
    QStringList body = x1;
    for (int i = 17; i <= 24; ++i)
        body << QStringLiteral("Z%1").arg(i);
    EXPECT_EQ(noStub.placed(), body);
    for (const auto& t : noStub.texts) {
        const qsizetype i = expected.indexOf(t.text);
        ASSERT_GE(i, 0);
        EXPECT_EQ(at(t), at(plain.texts[i])) << t.text.toStdString();
    }
    Controls::noStubCheck(f)->setChecked(false);

    Controls::crossingCheck(f)->setChecked(true);
    ASSERT_EQ(Controls::marker(f)->pos(), QPoint(792, 112));
    RecordingTarget crossed;
    crossed.widthOfFace["黑体"] = 24;
    PrintRun::print(f.page(), crossed, store->storing(f));
    ASSERT_EQ(crossed.texts.size(), expected.size() + 5);
    for (int k = 0; k < 5; ++k) {
        const auto& mark = crossed.texts[expected.size() + k];
        EXPECT_EQ(mark.text, "/");
        EXPECT_EQ(at(mark), device(792 - 5 * k, 112 + 10 * k, 24)) << k;
        EXPECT_EQ(mark.face, "黑体"); // left by z24
        EXPECT_EQ(mark.points, 12);
    }
    // 792/3.78 = 209.52 mm, 112/3.78 = 29.63 mm; the fifth at 772/3.78, 152/3.78.
    EXPECT_EQ(crossed.texts.last().y, MmPlacement::toDevice(152 / 3.78L, 600) - 100);

    // The marks move with the offsets like every field.
    install.write("config4.txt", "X=-60\r\nY=3\r\n");
    RecordingTarget shifted;
    PrintRun::placeFields(f.page(), shifted);
    EXPECT_EQ(at(shifted.texts.last()), QPoint(MmPlacement::toDevice(772 / 3.78L - 60, 600) + 40,
                                               MmPlacement::toDevice(152 / 3.78L + 3, 600) - 100));
}

TEST_F(PrintRunTest, StoresTheTemplateRowAndLayoutBeforePrinting) {
    KindForm& f = form(1);
    Controls::hxEdit(f)->setText("7");
    Controls::zxEdit(f)->setText("-8");
    Controls::portraitRadio(f)->setChecked(true);
    f.edit("e5")->move(300, 400);
    RecordingTarget t;
    PrintRun::print(f.page(), t, store->storing(f));
    EXPECT_EQ(templateRow(1), (QVariantList{7, -8, QStringLiteral("横向")}));
    const QByteArray layout = install.read(QStringLiteral("Kdini/进口单1.ini"));
    EXPECT_TRUE(layout.contains("[e5]\r\nleft=300\r\ntop=400")) << layout.left(400).toStdString();
}

TEST_F(PrintRunTest, OffsetEditThatIsNoIntegerStopsBeforeAnythingIsStoredOrPrinted) {
    KindForm& f = form(1);
    setTemplateRow(1, 4, 5, QStringLiteral("纵向"));
    Controls::hxEdit(f)->setText("-");
    Controls::portraitRadio(f)->setChecked(true);
    RecordingTarget t;
    EXPECT_EQ(errorOf([&] { PrintRun::print(f.page(), t, store->storing(f)); }), "“-”不是有效的整数");
    EXPECT_EQ(templateRow(1), (QVariantList{4, 5, QStringLiteral("纵向")}));
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("Kdini/进口单1.ini"))));
    EXPECT_EQ(t.begun, 0);
    EXPECT_TRUE(t.texts.isEmpty());
}

TEST_F(PrintRunTest, UnwritableLayoutStopsAfterTheTemplateRowBeforeTheDocument) {
    KindForm& f = form(2);
    install.write("Kdini", "a file where the layout folder should be");
    Controls::hxEdit(f)->setText("3");
    RecordingTarget t;
    const QString err = errorOf([&] { PrintRun::print(f.page(), t, store->storing(f)); });
    EXPECT_TRUE(err.contains(QStringLiteral("进口单2.ini"))) << err.toStdString();
    EXPECT_EQ(templateRow(2).value(0), 3);
    EXPECT_EQ(t.begun, 0);
}

TEST_F(PrintRunTest, BadOffsetFileDuringPlacementDropsTheDocument) {
    KindForm& f = form(4);
    fill(f);
    install.write("config4.txt", "X=abc\r\nY=0\r\n");
    RecordingTarget t;
    EXPECT_EQ(errorOf([&] { PrintRun::print(f.page(), t, store->storing(f)); }), "“abc”不是有效的整数");
    EXPECT_EQ(t.begun, 1);
    EXPECT_EQ(t.aborted, 1);
    EXPECT_EQ(t.ended, 0);
}

TEST_F(PrintRunTest, RunNeitherSavesNorDropsTheRecordBeingEdited) {
    KindForm& f = form(1);
    RecordSet jk1("jk1qry");
    jk1.setSql("select * from jk1 order by 编号");
    jk1.setBaseTable("jk1", "编号");
    jk1.open();
    DataSource dst("jk1dst", &jk1);
    dst.bind(f.edit("e1"), "e1");
    f.edit("e1")->setFocus();
    QTest::keyClicks(f.edit("e1"), "abc");
    ASSERT_EQ(jk1.state(), RecordSet::State::Insert);
    const QRect geometry = f.edit("e1")->geometry();

    RecordingTarget t;
    PrintRun::print(f.page(), t, store->storing(f));
    EXPECT_EQ(t.texts.first().text, "abc");
    EXPECT_EQ(jk1.state(), RecordSet::State::Insert);
    EXPECT_TRUE(jk1.isModified());
    EXPECT_EQ(jk1.value("e1").toString(), "abc");
    EXPECT_EQ(f.edit("e1")->geometry(), geometry);
    RecordSet check("check");
    check.setSql("select * from jk1");
    check.open();
    EXPECT_EQ(check.rowCount(), 0);
}

// A memo text far longer than the box can show (a document pasted by mistake) prints as the whole
// text wraps at the memo's width, every line that reaches the paper, whichever part of the text
// the offsets bring onto it; the lines below the paper's bottom edge, which print nothing, are not
// worked out.
TEST_F(PrintRunTest, LongMemoPrintsTheLinesThatReachThePaper) {
    QString text;
    for (int i = 0; text.size() < 100000; ++i)
        text += QStringLiteral("%1号货物 box ").arg(i);
    KindForm& f = form(1);
    FieldMemo* m6 = f.memo("m6");
    m6->setFont(Fonts::pixelFont(QStringLiteral("宋体"), 13));
    m6->setPlainText(text);
    ASSERT_FALSE(m6->hiddenText().isEmpty());
    // The same text in a plain memo of the same size and font, laid out whole as the screen does.
    QPlainTextEdit whole(Controls::canvas(f));
    whole.setGeometry(m6->geometry());
    whole.setFont(m6->font());
    whole.setFrameShape(m6->frameShape());
    whole.setWordWrapMode(m6->wordWrapMode());
    whole.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setPlainText(text);
    whole.show();
    QApplication::processEvents();
    const QStringList lines = shownLines(&whole);
    ASSERT_EQ(ScreenPage::memoLines(*m6), lines);

    const int top = m6->pos().y(), x = device(m6->pos().x(), 0).x();
    for (const int dy : {0, -3000}) {
        SCOPED_TRACE(dy);
        Controls::zxEdit(f)->setText(QString::number(dy));
        RecordingTarget t;
        PrintRun::placeFields(f.page(), t);
        QStringList placed;
        for (const auto& p : t.texts)
            if (p.x == x && p.face == "宋体" && p.points == 10)
                placed << p.text;
        // The lines whose top lands above the paper's bottom edge (7016 device units at 600 dpi).
        int onPaper = 0;
        while (onPaper < lines.size() &&
               MmPlacement::toDevice((top + 13 * onPaper) / 3.78L + dy, 600) - 100 < 7016 - 100)
            ++onPaper;
        ASSERT_GE(placed.size(), onPaper);
        EXPECT_LE(placed.size(), onPaper + 2);
        EXPECT_EQ(placed, lines.mid(0, placed.size()));
        if (dy < 0) // lines from beyond what the box shows
            EXPECT_GT(onPaper, shownLines(m6).size());
    }
}
