#include "app/QuenlithApplication.h"

#include "hooks/MessageBoxes.h"
#include "tree/Errors.h"

#include <new>

bool QuenlithApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ShowError(GetErrorMsg(kErrNoMemory));
        return false;
    }
}
