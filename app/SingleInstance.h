#ifndef QNL_APP_SINGLEINSTANCE_H
#define QNL_APP_SINGLEINSTANCE_H

#include <QLocalServer>
#include <QObject>
#include <QString>

/// Makes the program run once per user: the first start listens on a local server; a
/// later start hands its file over and ends.
///
/// The server's name is the user's own (a socket in the user's runtime folder, named
/// with the user's id), so other users of the machine start their own instance. A name
/// left behind by an instance that crashed is removed by the next start, which becomes
/// the instance.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);

    static QString DefaultName();

    /// Hands path (absolute, or empty to only bring the instance forward) to a running
    /// instance; true when one is running and took it.
    bool HandOver(const QString& path);
    /// Becomes the instance; false when no server can be set up (the program then runs
    /// alone anyway).
    bool Listen();
    bool IsListening() const { return server_.isListening(); }

signals:
    /// A later start handed over path (empty: it named no file).
    void fileReceived(const QString& path);

private:
    void Accept();

    QString name_;
    QLocalServer server_;
};

#endif
