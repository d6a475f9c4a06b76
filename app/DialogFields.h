#ifndef QNL_APP_DIALOGFIELDS_H
#define QNL_APP_DIALOGFIELDS_H

#include <QGroupBox>
#include <QString>

class QDialog;
class QLineEdit;
class QRadioButton;

/// The choice of a seed for random numbers in the analysis dialogs: "S&ystem clock" or
/// "&User value" with its field. The field is open only while "&User value" is chosen;
/// choosing it selects the field's text for typing over.
class SeedChoice : public QGroupBox {
    Q_OBJECT

public:
    SeedChoice(const QString& title, QWidget* parent);

    /// A non-zero seed chooses "&User value" and shows it; 0 chooses the clock.
    void SetSeed(long seed);
    /// The seed typed with "&User value" chosen (0 when it is no number); 0 for the clock.
    long Seed() const;
    bool IsUserValue() const;
    /// Opens or closes the whole choice (a search from the current tree needs no seed).
    void SetChoosable(bool on);
    /// With "&User value" chosen, a seed of at least 1 is needed: otherwise says "Please
    /// enter a value for the seed.", offers a fresh random number, selects it and returns
    /// false.
    bool CheckSeed();

private:
    void UpdateField();

    QRadioButton* clock_;
    QRadioButton* user_;
    QLineEdit* field_;
    bool choosable_ = true;
};

/// OK and Cancel for dialog, wired to its accept and reject (a dialog that checks its
/// fields on OK overrides accept).
QWidget* OkCancelButtons(QDialog* dialog);
/// A field for a whole number of at most nine digits; objectName names it for tests.
QLineEdit* NewNumberField(const QString& objectName, QWidget* parent);
/// The number in field, or 0 when it holds none.
long FieldNumber(const QLineEdit& field);
/// Whether field holds a number of trees or searches between 1 and 10000. Otherwise says
/// so, puts resetTo into the field, selects it and returns false.
bool CheckTreeCount(QLineEdit& field, int resetTo);

#endif
