#pragma once

#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "model/Variables.h"
#include "platform/NativePath.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// The program's windows opened on a new profile whose source and destination are drive D:, a
// temporary tree holding Folder, with settings of their own.
class ProfileWindows : public ::testing::Test
{
protected:
    explicit ProfileWindows(const QString& folder) : Drives({{QChar('D'), Tree.Root()}}) { Tree.Folder(folder); }
    void SetUp() override
    {
        InitVariableNames();
        IniFileName = FromNativePath(Ini.NativePath());
        Parameters.InitBatch();
        Parameters.InitProfile();
        Parameters.FillDefaultProfile();
        Parameters.SrcDrive = QStringLiteral("D:");
        Parameters.DestDrive = QStringLiteral("D:");
    }

    TempTree Tree;
    TempDrives Drives;
    cIniScope Ini;
    ScriptedUi Ui;
};
