#ifndef QNL_APP_COMMANDLINE_H
#define QNL_APP_COMMANDLINE_H

#include <QString>
#include <QStringList>

/// The file named on the command line (arguments as Qt leaves them, the program first):
/// double quotes around it removed and a relative name made absolute against the folder the
/// program was started from. Empty when no file is named.
QString StartupFile(const QStringList& arguments, const QString& startFolder);

#endif
