#ifndef QNL_APP_INCLUDEEXCLUDEDIALOG_H
#define QNL_APP_INCLUDEEXCLUDEDIALOG_H

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class ReconcileProject;

/// "Include/Exclude Gene": the titles of the blocks the analyses include and of those they
/// leave out. A double click moves a title to the other list at once (so the move stands
/// whether the dialog ends with OK or Cancel). The last included block cannot be moved:
/// the "Included:" list is closed while it holds one title.
class IncludeExcludeDialog : public QDialog {
    Q_OBJECT

public:
    IncludeExcludeDialog(ReconcileProject& project, QWidget* parent);

    QListWidget* Included() const { return included_; }
    QListWidget* Excluded() const { return excluded_; }

private:
    void Move(QListWidgetItem* item, bool fromIncluded);
    void UpdateIncluded();

    ReconcileProject& project_;
    QListWidget* included_;
    QListWidget* excluded_;
};

#endif
