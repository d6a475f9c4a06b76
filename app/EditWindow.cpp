#include "EditWindow.h"

#include "CommandIds.h"
#include "QuenlithDoc.h"

CPEditWindow::CPEditWindow(QWidget* parent) : VTextWindow(parent) {
    connect(this, &QWidget::windowTitleChanged, this, &CPEditWindow::CommandsChanged);
}

bool CPEditWindow::QueryCommand(int id, CommandState& state) const {
    if (id == kCmdExecute) {
        state = CommandState::Enabled(dynamic_cast<QuenlithDoc*>(Document()) != nullptr);
        state.text = QStringLiteral("Execute \"%1\"").arg(Title());
        return true;
    }
    return VTextWindow::QueryCommand(id, state);
}

bool CPEditWindow::OnMenuCommand(int id) {
    if (id == kCmdExecute) {
        if (auto* doc = dynamic_cast<QuenlithDoc*>(Document())) doc->Execute(this);
        return true;
    }
    return VTextWindow::OnMenuCommand(id);
}
