#include "app/MyApp.h"

#include "app/AboutDialog.h"
#include "app/CommandLine.h"
#include "app/LogWindow.h"
#include "app/MyFrame.h"
#include "app/QuenlithApplication.h"
#include "app/SingleInstance.h"
#include "gui/desktop/DesktopHost.h"
#include "hooks/MessageBoxes.h"
#include "tree/LogStream.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

const char* const MyApp::kCredit =
    "Gene duplications, losses and deep coalescences of gene trees in species trees.";

MyApp::MyApp() = default;

MyApp::~MyApp() {
    frame_.reset(); // the windows go before the services they use
    host_.reset();
}

void MyApp::Create() {
    SetApplicationTitle("Quenlith");
    installedBoxes_ = std::make_unique<ScopedMessageBoxes>(&boxes_);
    preferences_.SetDefaults();
    frame_ = std::make_unique<MyFrame>(preferences_);
    frame_->setWindowIcon(AppIcon());
    frame_->RestorePlacement();
    boxes_.SetParent(frame_.get());
    host_ = std::make_unique<DesktopHost>(frame_.get());
    log_ = frame_->CreateLog();
    ::Log() << "Quenlith\n\n" << kCredit << "\n\n";
    log_->SetSelection(0, 0);
}

int RunQuenlith(int& argc, char** argv) {
    QuenlithApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenlith"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setWindowIcon(AppIcon());
    // Lets the desktop match the windows with the installed entry quenlith.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("quenlith"));

    const QString file = StartupFile(QApplication::arguments(), QDir::currentPath());
    SingleInstance instance;
    if (instance.HandOver(file)) return 0;
    instance.Listen();

    MyApp quenlith;
    quenlith.Create();
    MyFrame& frame = quenlith.Frame();
    QObject::connect(&instance, &SingleInstance::fileReceived, &frame, &MyFrame::OpenWhenIdle);
    frame.show();
    if (!file.isEmpty()) frame.OpenWhenIdle(file);
    return QApplication::exec();
}
