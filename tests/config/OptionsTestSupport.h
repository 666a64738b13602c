#pragma once

#include "config/Options.h"
#include "model/Global.h"


#include <memory>

// Shared by the tests of the option binding and of the options dialog.

// A fresh object with the option defaults of an empty settings file.
inline std::unique_ptr<cParameters> DefaultOptions()
{
    auto p = std::make_unique<cParameters>();
    p->ReadIni(imOptions);
    return p;
}
