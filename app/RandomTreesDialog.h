#ifndef QNL_APP_RANDOMTREESDIALOG_H
#define QNL_APP_RANDOMTREESDIALOG_H

#include <QDialog>

class QLineEdit;
class QRadioButton;
class SeedChoice;

/// "Random trees": how many random species trees to cost, the model that grows them and
/// the seed. OK closes it only with a number of trees from 1 to 10000 and, when a seed is
/// to be typed, a seed of at least 1; otherwise a message says what is wrong and the field
/// gets a value to start from.
class RandomTreesDialog : public QDialog {
    Q_OBJECT

public:
    explicit RandomTreesDialog(QWidget* parent);

    int Trees() const;
    /// The seed typed, or 0 for the system clock.
    long Seed() const;
    /// "Yule (Markovian)" rather than "Proportional-to-distinguishable".
    bool Yule() const;

public slots:
    void accept() override;

private:
    QLineEdit* trees_;
    QRadioButton* yule_;
    SeedChoice* seed_;
};

#endif
