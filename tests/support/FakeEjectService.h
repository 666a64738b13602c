#pragma once

#include "platform/Eject.h"

#include <QStringList>

#include <map>

// An eject service for tests: volumes are folders (by prefix), mounts are described by hand, and every
// call is recorded. Installs itself while it lives.
class FakeEjectService : public cEjectService
{
public:
    FakeEjectService() { SetEjectService(this); }
    ~FakeEjectService() override { SetEjectService(nullptr); }
    FakeEjectService(const FakeEjectService&) = delete;
    FakeEjectService& operator=(const FakeEjectService&) = delete;

    // Paths below Folder lie on the volume Id; the longest folder wins.
    std::map<QString, QString> Volumes;
    // What FindVolume answers for a mount root.
    std::map<QString, cEjectTarget> Mounts;
    cErrorCode UnmountResult = 0;
    cErrorCode EjectResult = 0;
    QStringList Calls; // "Unmount <block>", "Eject <drive>", "PowerOff <drive>"

    cErrorCode FindVolume(const QString& mountRoot, cEjectTarget& target) override
    {
        const auto it = Mounts.find(mountRoot);
        if (it == Mounts.end())
            return ec::FileNotFound;
        target = it->second;
        return 0;
    }
    cErrorCode Unmount(const cEjectTarget& target) override
    {
        Calls << "Unmount " + target.Block;
        return UnmountResult;
    }
    cErrorCode EjectMedium(const cEjectTarget& target) override
    {
        Calls << "Eject " + target.Drive;
        return EjectResult;
    }
    cErrorCode PowerOff(const cEjectTarget& target) override
    {
        Calls << "PowerOff " + target.Drive;
        return 0;
    }
    QString VolumeOf(const QString& nativePath) override
    {
        QString best, id;
        for (const auto& [folder, volume] : Volumes)
            if ((nativePath == folder ||
                 nativePath.startsWith(folder.endsWith('/') ? folder : folder + '/')) &&
                folder.size() > best.size()) {
                best = folder;
                id = volume;
            }
        return id;
    }
};
