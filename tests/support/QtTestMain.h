#ifndef QNL_TESTS_SUPPORT_QTTESTMAIN_H
#define QNL_TESTS_SUPPORT_QTTESTMAIN_H

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

/// One QtTest class of a test program, by name.
using QtTestFactory = std::pair<const char*, std::function<std::unique_ptr<QObject>()>>;

/// A desktop of the program's own for as long as it lives (made before the QApplication):
/// windows offscreen unless a platform is given, and settings and the runtime folder
/// (single-instance sockets) in fresh folders, so that tests never touch the user's and
/// programs running side by side never meet.
class PrivateDesktop {
public:
    PrivateDesktop() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }

private:
    QTemporaryDir config_;
    QTemporaryDir runtime_; // made with mode 0700, as a runtime folder must be
};

/// The main of a QtTest program holding several test classes: runs all of them, or the one
/// named as the first argument (the rest goes to QtTest), on a PrivateDesktop, in an
/// application of the given class (the program's own where the tests need its events).
template <typename Application = QApplication>
int RunQtTests(int argc, char** argv, const std::vector<QtTestFactory>& tests) {
    const PrivateDesktop desktop;
    Application application(argc, argv);
    QStringList arguments = QApplication::arguments();
    QString only;
    if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
        only = arguments[1];
        arguments.removeAt(1);
    }
    int failures = 0;
    bool ran = false;
    for (const auto& [name, make] : tests) {
        if (!only.isEmpty() && only != QLatin1String(name)) continue;
        ran = true;
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), arguments);
    }
    return ran ? failures : 1;
}

#endif
