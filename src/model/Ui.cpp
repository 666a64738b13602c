#include "model/Ui.h"

#include "model/SilentUi.h"

namespace {
cSilentUi SilentUi;
cUi* CurrentUi = &SilentUi;
} // namespace

cUi& Ui()
{
    return *CurrentUi;
}

void SetUi(cUi* ui)
{
    CurrentUi = ui ? ui : &SilentUi;
}
