#pragma once

#include <QString>

// What the run log header says about the system: the distribution from os-release and the kernel.
struct cSystemVersion
{
    QString Product; // NAME, e.g. "Debian GNU/Linux"
    QString Version; // VERSION ("12 (bookworm)"), else VERSION_ID, else empty
    QString Build;   // the kernel: "Linux 6.1.0-18-amd64"
};

// Reads /etc/os-release, or /usr/lib/os-release when that is missing; a missing value stays empty
// (the product then reads "Linux").
cSystemVersion ReadSystemVersion();
// The same from a given os-release file and kernel text (tests).
cSystemVersion ReadSystemVersion(const QString& osReleaseFile, const QString& kernel);

// Product, Version and Build of the running system, as the run log's header shows them.
void GetWindowsVersion(QString& Product, QString& Version, QString& Build);
