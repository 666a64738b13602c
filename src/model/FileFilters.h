#pragma once

#include <QString>

// The filters of the open and save dialogs ("description|patterns|..." pairs).
inline const QString OpenFilter = QStringLiteral(
    "Profiles, batch files (*.nrp, *.nrb)|*.nrp;*.nrb|Profiles (*.nrp)|*.nrp|Batch files (*.nrb)|*.nrb|All "
    "files (*.*)|*.*");
inline const QString ProfileSaveFilter = QStringLiteral("Profiles (*.nrp)|*.nrp|All files (*.*)|*.*");
inline const QString BatchSaveFilter = QStringLiteral("Batch files (*.nrb)|*.nrb|All files (*.*)|*.*");
