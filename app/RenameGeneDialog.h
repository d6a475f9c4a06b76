#ifndef QNL_APP_RENAMEGENEDIALOG_H
#define QNL_APP_RENAMEGENEDIALOG_H

#include <QDialog>

class AssociateProfile;
class QLineEdit;
class ReconcileProject;

/// "Rename Gene": a new title for a gene block. OK closes it only with a title that is not
/// empty and that no other block of the project has; otherwise a message says why and the
/// field shows the old title again, selected.
class RenameGeneDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxTitleLength = 127;

    RenameGeneDialog(const ReconcileProject& project, const AssociateProfile& block,
                     QWidget* parent);

    /// The title typed.
    QString NewTitle() const;

public slots:
    void accept() override;

private:
    void Refuse(const std::string& message);

    const ReconcileProject& project_;
    const AssociateProfile& block_;
    QLineEdit* title_;
};

#endif
