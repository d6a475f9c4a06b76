#ifndef QNL_APP_QUENLITHAPPLICATION_H
#define QNL_APP_QUENLITHAPPLICATION_H

#include <QApplication>

/// The application whose events never end the program for want of memory: a command
/// (an analysis, opening a large project) that runs out of it is abandoned, its partial
/// results let go by the unwinding, and error 7 is shown; the program goes on.
class QuenlithApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

#endif
