#pragma once

#include "model/Ui.h"

// Makes a port the one in use for as long as this object lives, then restores the silent one.
class cUiInstallation
{
public:
    explicit cUiInstallation(cUi* ui) { SetUi(ui); }
    ~cUiInstallation() { SetUi(nullptr); }
    cUiInstallation(const cUiInstallation&) = delete;
    cUiInstallation& operator=(const cUiInstallation&) = delete;
};
