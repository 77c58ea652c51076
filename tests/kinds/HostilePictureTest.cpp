// Pictures are untrusted input: whatever a file does to the decoder, the program stays alive and
// answering, the form keeps the picture it showed, and the clerk is told why.

#include "EmfWriter.h"
#include "FormControls.h"
#include "ScriptedPrompter.h"
#include "TempInstall.h"
#include "catalogue/Catalogue.h"
#include "common/AppError.h"
#include "data/RecordSet.h"
#include "kinds/KindForm.h"
#include "kinds/PictureDecoder.h"
#include "kinds/TemplatePicture.h"
#include "kinds/TemplateStore.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr quint32 red = 0x000000FF; // COLORREF

// The glyph-index text that Windows printing and Office write: drawn by the font's glyph numbers.
QByteArray glyphIndexMetafile() {
    return EmfWriter()
        .fillRect(QRect(0, 0, 99, 99), red)
        .font(-20, QStringLiteral("Arial"))
        .glyphs(QPoint(110, 40), {36, 37, 38, 39, 40})
        .bytes();
}

// A small file that costs the converter and renderer minutes: one large character, over and
// over, under a transform that scales it over the whole picture.
QByteArray slowMetafile() {
    EmfWriter w;
    w.fillRect(QRect(0, 0, 99, 99), red).advancedGraphicsMode().worldTransform(10, 0, 0, 10, 0, 0);
    w.font(-20, QStringLiteral("Arial"));
    for (int i = 0; i < 400; ++i)
        w.text(QPoint(-2, 2), QStringLiteral("鬱"));
    return w.bytes();
}

// Cut in the middle of its text record.
QByteArray truncatedMetafile() {
    EmfWriter w;
    w.fillRect(QRect(0, 0, 99, 99), red).font(-20, QStringLiteral("Arial")).text(QPoint(110, 40), "ABCDEFGH");
    return w.bytes().left(w.recordOffset(6) + 40); // records: 4 of the rectangle, 2 of the font
}

// Counts the ticks of a timer on the window's thread and the longest time between two of them.
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_clock.restart());
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    int ticks() const { return m_ticks; }
    qint64 longestGapMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_ticks = 0;
    qint64 m_longest = 0;
};

class HostilePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database::open();
        q7 = std::make_unique<RecordSet>("q7");
        q7->setBaseTable("djmc", QString::fromUtf8("单据名称"));
        // A picture that cannot be loaded goes to the standard error box, as the application
        // object shows it.
        store = std::make_unique<TemplateStore>(q7.get(),
                                                [this](const AppError& e) { prompter.showError(e.text()); });
        for (int n = 1; n <= 4; ++n) {
            forms.push_back(std::make_unique<KindForm>(Catalogue::kind(n)));
            Controls::templateNameEdit(*forms.back())->setText(Catalogue::kind(n).templateName);
            store->attach(*forms.back());
        }
        // Short enough for a test to wait past, long enough for a small picture on a busy machine.
        PictureDecoder::setTimeLimit(3000);
    }
    void TearDown() override {
        PictureDecoder::setTimeLimit(10'000);
        forms.clear();
        store.reset();
        q7.reset();
        Database::close();
    }

    KindForm& form(int n) { return *forms[n - 1]; }
    void show(int n, const QString& path) { Controls::picturePathEdit(form(n))->setText(path); }
    // Waits until no form is decoding any more.
    bool settled(int timeoutMs = 30000) {
        return QTest::qWaitFor(
            [this] {
                for (auto& f : forms)
                    if (store->isLoadingPicture(*f))
                        return false;
                return true;
            },
            timeoutMs);
    }
    QString colourPicture(const char* name, QColor colour) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = inst.file(QString::fromLatin1(name));
        img.save(path, "BMP");
        return path;
    }

    TempInstall inst;
    ScriptedPrompter prompter;
    std::unique_ptr<RecordSet> q7;
    std::unique_ptr<TemplateStore> store;
    std::vector<std::unique_ptr<KindForm>> forms;
};

} // namespace

// Each metafile is shown on two forms one after the other, the second asked for while the first
// is still being decoded. Before the decoder ran in a process of its own, the glyph-index text
// aborted the program on the second form, and the slow file froze the window for minutes.
TEST_F(HostilePictureTest, MetafilesThatBrokeTheProgram) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason; // nullptr: the picture is shown
        int timeLimitMs;    // the slow file is worked on for some 14 s here: any short limit stops it
    };
    const Case cases[] = {
        {"glyphs.emf", glyphIndexMetafile(), nullptr, 10'000},
        {"slow.emf", slowMetafile(), "超时", 1500},
        {"cut.emf", truncatedMetafile(), "损坏", 10'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureDecoder::setTimeLimit(c.timeLimitMs);
        prompter.clear();
        show(1, colourPicture("green1.bmp", Qt::green));
        show(2, colourPicture("green2.bmp", Qt::green));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(prompter.messages.isEmpty());
        const QImage before1 = form(1).picture()->image(), before2 = form(2).picture()->image();

        inst.write(c.name, c.bytes);
        const QString path = inst.file(c.name);
        Heartbeat heartbeat;
        show(1, path);
        show(2, path);
        ASSERT_TRUE(settled());
        // The window kept answering all along (generously bounded: the machine may be busy).
        EXPECT_GT(heartbeat.ticks(), 0);
        EXPECT_LT(heartbeat.longestGapMs(), 2000);

        if (!c.reason) {
            EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
            for (int n : {1, 2}) {
                const QImage shown = form(n).picture()->image();
                EXPECT_EQ(shown.size(), Catalogue::kind(n).pictureRect.size());
                EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red)) << n;
            }
            continue;
        }
        ASSERT_EQ(prompter.messages.size(), 2) << prompter.texts().join("\n").toStdString();
        for (const auto& m : prompter.messages) {
            EXPECT_EQ(m.icon, Prompter::Icon::Stop);
            EXPECT_TRUE(m.text.startsWith(QStringLiteral("无法载入图片“%1”：").arg(path)))
                << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.reason))) << m.text.toStdString();
        }
        EXPECT_EQ(form(1).picture()->image(), before1);
        EXPECT_EQ(form(2).picture()->image(), before2);
        EXPECT_EQ(Controls::picturePathEdit(form(1))->text(), path);
    }
}

// Every form gets the picture it asked for, however the decodes overlap, and only the latest one.
TEST_F(HostilePictureTest, PicturesLandOnTheFormThatAskedLatest) {
    inst.write("slow.emf", slowMetafile());
    const QString colours[] = {colourPicture("red.bmp", Qt::red), colourPicture("blue.bmp", Qt::blue),
                               colourPicture("yellow.bmp", Qt::yellow), colourPicture("cyan.bmp", Qt::cyan)};
    // Form 1 asks for the slow file and then for red: the slow one is abandoned, unreported.
    show(1, inst.file("slow.emf"));
    for (int n = 1; n <= 4; ++n)
        show(n, colours[n - 1]);
    ASSERT_TRUE(settled());
    QTest::qWait(PictureDecoder::timeLimit() + 500); // past the time the slow one would report
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
    const QColor expected[] = {Qt::red, Qt::blue, Qt::yellow, Qt::cyan};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(form(n).picture()->image().pixelColor(5, 5), expected[n - 1]) << n;

    // A form that goes away while its picture is decoded takes the decode with it.
    show(3, inst.file("slow.emf"));
    forms[2].reset();
    QTest::qWait(PictureDecoder::timeLimit() + 500);
    EXPECT_TRUE(prompter.messages.isEmpty());
}
