#ifndef QNL_APP_EDITWINDOW_H
#define QNL_APP_EDITWINDOW_H

#include "VTextWindow.h"

/// The text editor: NEXUS text that Execute (Ctrl+R) reads as a project. The Execute item
/// names the active editor ("Execute "primates.qnl"").
class CPEditWindow : public VTextWindow {
    Q_OBJECT

public:
    explicit CPEditWindow(QWidget* parent = nullptr);

    bool QueryCommand(int id, CommandState& state) const override;
    bool OnMenuCommand(int id) override;
};

#endif
