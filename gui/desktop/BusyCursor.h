#ifndef QNL_DESKTOP_BUSYCURSOR_H
#define QNL_DESKTOP_BUSYCURSOR_H

#include <QApplication>

/// Shows the busy cursor while a picture or a page is being drawn.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

#endif
