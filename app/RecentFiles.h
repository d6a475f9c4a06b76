#ifndef QNL_APP_RECENTFILES_H
#define QNL_APP_RECENTFILES_H

#include <QStringList>

/// The most recently opened or saved files, newest first, each once, at most kMax.
class RecentFiles {
public:
    static constexpr int kMax = 10; // the commands 8000 ... 8009

    void Set(const QStringList& files);
    /// Puts path at the head of the list.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return files_; }

private:
    QStringList files_;
};

#endif
