#pragma once

#include "model/SilentUi.h"
#include "model/UiInstallation.h"

#include <vector>

// A UI port that nobody watches: every question gets its preset answer, nothing is shown. Keeps the
// boxes it was asked and the status texts so a test can see them. Installs itself as the port while
// it lives.
class UnattendedUi : public cSilentUi
{
public:
    std::vector<cMessageBox> Boxes;

    void SetInfoText(cInfoLabel label, const QString& text) override;
    QString InfoText(cInfoLabel label) const override;
    void SetInfo3Visible(bool visible) override { Info3 = visible; }
    bool Info3Visible() const override { return Info3; }
    int ShowMessageBox(const cMessageBox& box) override;
    bool Mute() const override { return true; }

private:
    QString Info[3];
    bool Info3 = true;
    cUiInstallation Installation{this};
};
