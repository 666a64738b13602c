#include "model/Ui.h"

namespace {
// Shows nothing; used before the windows exist and in code paths that run without any.
class cSilentUi final : public cUi
{
public:
    void ProcessMessages() override {}
    void ToggleHeartbeat() override {}
};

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
