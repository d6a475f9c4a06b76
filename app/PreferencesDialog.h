#ifndef QNL_APP_PREFERENCESDIALOG_H
#define QNL_APP_PREFERENCESDIALOG_H

#include <QDialog>

class Preferences;
class QLineEdit;

/// "Preferences": the addresses of the BLAST server and of the help page.
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    PreferencesDialog(Preferences& preferences, QWidget* parent = nullptr);

    QLineEdit* BlastField() const { return blast_; }
    QLineEdit* HelpField() const { return help_; }

    /// Stores the addresses shown (empty ones go back to the defaults) and closes.
    void accept() override;

private:
    Preferences& preferences_;
    QLineEdit* blast_;
    QLineEdit* help_;
};

#endif
