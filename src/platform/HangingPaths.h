#pragma once

#include <QSet>
#include <QString>

#include <mutex>

// Paths whose worker thread still hangs in a kernel call that cannot be interrupted (a dead network
// mount). While a path is in the set, further work on it fails at once instead of piling up threads;
// the worker takes it out when it comes back. Thread-safe.
class cHangingPaths
{
public:
    bool Contains(const QString& path)
    {
        const std::lock_guard guard(Lock);
        return Paths.contains(path);
    }
    void Insert(const QString& path)
    {
        const std::lock_guard guard(Lock);
        Paths.insert(path);
    }
    void Remove(const QString& path)
    {
        const std::lock_guard guard(Lock);
        Paths.remove(path);
    }

private:
    std::mutex Lock;
    QSet<QString> Paths;
};

// The sets of the path probe and of the timed folder listing. A worker can come back while the program
// ends, after the static objects are gone, so each set is made once and never destroyed.
cHangingPaths& HangingProbes();
cHangingPaths& HangingListings();
