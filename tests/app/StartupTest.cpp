// Starting the program: the preferences it keeps, the file named on the command line, and
// the single instance that a second start hands its file to.

#include "AppUnderTest.h"
#include "Tests.h"
#include "app/CommandLine.h"
#include "app/Preferences.h"
#include "app/ProjectViews.h"
#include "app/SingleInstance.h"
#include "gui/desktop/ProgressDialog.h"
#include "tree/Errors.h"

#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <new>

namespace {

/// The frame's inside lies on the screen's room, as far as the border it has there allows.
bool Fits(const MyFrame& frame, const QRect& room) {
    return room.contains(frame.geometry().topLeft()) && frame.width() <= room.width() &&
           frame.height() <= room.height();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Quenlith")).clear(); }

    void preferencesAreWrittenAndReadBack() {
        {
            const Preferences fresh;
            const Preferences::Startup defaults = fresh.ReadStartup();
            QCOMPARE(defaults.left, 50);
            QCOMPARE(defaults.top, 50);
            QCOMPARE(defaults.width, 500);
            QCOMPARE(defaults.height, 400);
            QVERIFY(!defaults.maximised);
            QVERIFY(fresh.ReadRecentFiles().isEmpty());
        }
        {
            Preferences preferences;
            preferences.SetDefaults();
            preferences.WriteStartup({120, 80, 900, 640, true});
            preferences.WriteRecentFiles({"/data/b.qnl", "/data/a.qnl"});
            preferences.SetBlastUrl(QStringLiteral("https://blast.example.org/"));
            QVERIFY(preferences.Sync());
        }
        // The names users and other versions find them under.
        const QSettings settings(QStringLiteral("Tarnwick"), QStringLiteral("Quenlith"));
        QCOMPARE(settings.value(QStringLiteral("Startup/Left")).toInt(), 120);
        QCOMPARE(settings.value(QStringLiteral("Startup/Maximised")).toInt(), 1);
        QCOMPARE(settings.value(QStringLiteral("Recent Files/File1")).toString(),
                 QStringLiteral("/data/b.qnl"));
        QCOMPARE(settings.value(QStringLiteral("BLAST/URL")).toString(),
                 QStringLiteral("https://blast.example.org/"));
        const Preferences again;
        const Preferences::Startup startup = again.ReadStartup();
        QCOMPARE(startup.width, 900);
        QVERIFY(startup.maximised);
        QCOMPARE(again.ReadRecentFiles(), (QStringList{"/data/b.qnl", "/data/a.qnl"}));
        QVERIFY(again.HelpUrl().endsWith(QStringLiteral("help.html")));
    }

    void theFrameKeepsItsPlaceFromOneRunToTheNext() {
        {
            AppUnderTest app;
            app.Frame().setGeometry(70, 90, 800, 600);
            app.Frame().close();
        }
        const Preferences::Startup startup = Preferences().ReadStartup();
        QCOMPARE(startup.width, 800);
        QCOMPARE(startup.height, 600);
        QVERIFY(!startup.maximised);
    }

    void theFrameReopensWhereItWasLeft() {
        // Started twice as a user starts it: the frame's outer edge (its title bar included)
        // stands where it stood when the program last ended, and its size is the same.
        QSettings settings(QStringLiteral("Tarnwick"), QStringLiteral("Quenlith"));
        settings.setValue(QStringLiteral("Startup/Left"), 120);
        settings.setValue(QStringLiteral("Startup/Top"), 90);
        settings.setValue(QStringLiteral("Startup/Width"), 500);
        settings.setValue(QStringLiteral("Startup/Height"), 400);
        settings.sync();
        for (int run = 1; run <= 2; ++run) {
            MyApp app;
            app.Create();
            MyFrame& frame = app.Frame();
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QCOMPARE(frame.frameGeometry().topLeft(), QPoint(120, 90));
            QCOMPARE(frame.size(), QSize(500, 400));
            QVERIFY(frame.close());
        }
        const Preferences::Startup startup = Preferences().ReadStartup();
        QCOMPARE(QPoint(startup.left, startup.top), QPoint(120, 90));
        QCOMPARE(QSize(startup.width, startup.height), QSize(500, 400));
    }

    void aPlaceKeptFromALargerScreenIsBroughtOntoThisOne() {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        Preferences preferences;
        preferences.WriteStartup({room.left() + 40, room.top() + 30, 3322, 900, false});
        QVERIFY(preferences.Sync());
        MyApp app;
        app.Create();
        app.Frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.Frame()));
        QVERIFY(Fits(app.Frame(), room));

        preferences.WriteStartup({room.right() + 500, room.bottom() + 500, 400, 300, false});
        QVERIFY(preferences.Sync());
        MyApp elsewhere;
        elsewhere.Create();
        elsewhere.Frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere.Frame()));
        QVERIFY(Fits(elsewhere.Frame(), room));
    }

    void theFileNamedAtStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{"quenlith"} << QString();
        QTest::newRow("relative") << QStringList{"quenlith", "p.qnl"} << "/work/p.qnl";
        QTest::newRow("quoted") << QStringList{"quenlith", "\"my data/p.qnl\""}
                                << "/work/my data/p.qnl";
        QTest::newRow("absolute") << QStringList{"quenlith", "/data/p.qnl"} << "/data/p.qnl";
        QTest::newRow("up a folder") << QStringList{"quenlith", "../p.qnl"} << "/p.qnl";
    }
    void theFileNamedAtStart() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QCOMPARE(StartupFile(arguments, QStringLiteral("/work")), file);
    }

    void aSecondStartHandsItsFileOver() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("instance"));
        SingleInstance first(name);
        QVERIFY(!first.HandOver(QString())); // nobody there yet
        QVERIFY(first.Listen());
        QSignalSpy received(&first, &SingleInstance::fileReceived);
        SingleInstance second(name);
        QVERIFY(second.HandOver(QStringLiteral("/data/primates.qnl")));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), QStringLiteral("/data/primates.qnl"));
    }

    void theProgramHandsOverAndEnds() {
        // The real program, started with a quoted relative name while an instance runs.
        SingleInstance first;
        QVERIFY(first.Listen());
        QSignalSpy received(&first, &SingleInstance::fileReceived);
        QTemporaryDir folder;
        QProcess second;
        second.setWorkingDirectory(folder.path());
        second.start(QStringLiteral(QNL_QUENLITH), {QStringLiteral("\"my project.qnl\"")});
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(received[0][0].toString(), folder.filePath(QStringLiteral("my project.qnl")));
    }

    void aNameLeftByACrashIsTakenOver() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("instance"));
        QVERIFY(WriteBytes(name, "left behind")); // no server answers on it
        SingleInstance start(name);
        QVERIFY(!start.HandOver(QStringLiteral("/data/p.qnl")));
        QVERIFY(start.Listen());
        QVERIFY(SingleInstance(name).HandOver(QString()));
    }

    void runningOutOfMemoryInACommandShowsErrorSevenAndTheProgramGoesOn() {
        AppUnderTest t;
        // A window whose key runs a command that asks for more memory than there is.
        class Greedy : public QWidget {
        protected:
            void keyPressEvent(QKeyEvent*) override { throw std::bad_alloc(); }
        };
        Greedy greedy;
        greedy.show();
        QVERIFY(QTest::qWaitForWindowExposed(&greedy));
        QTest::keyClick(&greedy, Qt::Key_A);
        QTest::keyClick(&greedy, Qt::Key_B);
        QCOMPARE(t.boxes.shown.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(t.boxes.shown.front()),
                 QString::fromUtf8(GetErrorMsg(kErrNoMemory)));
        // The frame still answers its keys: File > New opens a window.
        greedy.hide();
        t.Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t.Frame()));
        const std::size_t windows = t.Windows<QWidget>().size();
        QTest::keyClick(&t.Frame(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(t.Windows<QWidget>().size(), windows + 1);
    }

    void aFileHandedOverDuringARunOpensWhenItEnds() {
        AppUnderTest app;
        app.prompts.choices << 0; // open as trees
        {
            ProgressDialog run(QStringLiteral("Progress"), &app.Frame());
            app.Frame().OpenWhenIdle(TestData(QStringLiteral("analysis/good.qnl")));
            QCoreApplication::processEvents(); // as the run lets events through
            QCOMPARE(app.Windows<GeneTangleView>().size(), std::size_t{0});
        }
        QTRY_COMPARE(app.Windows<GeneTangleView>().size(), std::size_t{1});
    }
};

std::unique_ptr<QObject> MakeStartupTest() {
    return std::make_unique<StartupTest>();
}

#include "StartupTest.moc"
