/*
 * Tests how a message identifier becomes a box, a sound and a result. Each message's problem group
 * decides whether it is shown and whether a sound plays. A message that is not shown returns its
 * preset or fixed result, and a shown one returns the scripted answer unless its result is fixed.
 * Further tests cover event sounds, the invalid-date-stamp question, the routine-error and
 * no-printer boxes, and the UI state held while a box is open. The globals RunCounters, Canceled
 * and LastExceptionText are set before the tests that read them; Canceled and LastExceptionText
 * are reset afterwards.
 */
#include "model/ErrorText.h"
#include "model/Messages.h"
#include "model/RunModel.h"

#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Options with every group's message switched on or off and a beep as every group's sound, so that a
// played sound shows as a beep.
cMessageOptions Options(bool messages)
{
    // Every group is given the same message switch, and its sound is a beep, so ui.Beeps counts
    // every sound played.
    cMessageOptions o;
    for (auto& g : o.Problem) {
        g.Message = messages;
        g.Sound = true;
        g.Beep = true;
    }
    o.ProfileName = QStringLiteral("C:\\Profiles\\Daily.nrp");
    return o;
}

// Marks a case with no scripted answer, so no Answer call is made.
constexpr int NoAnswer = -1;

// One row: the identifier, its arguments, the group's message switch, the scripted answer, and
// whether a box, which result and whether a beep are expected.
struct Case
{
    const char* Id;
    cMessageArgs Args;
    bool Messages; // the group's message option
    int Answer;    // what the user answers, if asked
    bool Shown;
    int Result;
    bool Sound;
};

} // namespace

TEST(ShowMessageById, FollowsTheProblemGroupsAndPresets)
{
    // A hidden DRIVENOTREADY returns its preset mrNo, because the scripted mrYes is never asked
    // for.
    const Case cases[] = {
        // Group 3 with a preset that the answer replaces.
        {"DRIVENOTREADY", {"X:"}, true, mrYes, true, mrYes, true},
        {"DRIVENOTREADY", {"X:"}, false, mrYes, false, mrNo, true},
        {"INVALIDSTAMP1", {"f", "t"}, false, NoAnswer, false, mrYes, true},
        // Group 3 with a fixed result: the answer is ignored.
        {"NOTHINGTODO", {}, true, mrCancel, true, mrOk, true},
        {"NOTHINGTODO", {}, false, NoAnswer, false, mrOk, true},
        {"GENERALERROR", {"boom"}, true, mrCancel, true, mrOk, true},
        {"DRIVEDEAD", {"X:"}, true, mrCancel, true, mrCancel, true},
        // Groups 1, 2 and 4.
        {"NOFILESFOUND", {}, false, NoAnswer, false, mrOk, true},
        {"NOTENOUGHSPACE", {"X:", "1.000"}, true, mrNo, true, mrNo, true},
        {"NOTENOUGHSPACE", {"X:", "1.000"}, false, NoAnswer, false, mrYes, true},
        {"STAMPSNOTCOPIED", {"a", "b"}, false, NoAnswer, false, mrNo, true},
        {"STAMPSNOTCOPIED", {"a", "b"}, true, mrCancel, true, mrCancel, true},
        {"BATCHCANCELED", {}, false, NoAnswer, false, mrNo, true},
        // Name checks: from a dialog (no argument 2) always shown without sound, from a run by group 3.
        {"BADFILE", {"a?b"}, false, NoAnswer, true, mrOk, false},
        {"BADFILE", {"a?b", true}, false, NoAnswer, false, mrOk, true},
        {"BADFILE", {"a?b", true}, true, NoAnswer, true, mrOk, true},
        {"GOODDRIVE", {"C:"}, false, NoAnswer, true, mrOk, false},
        // Always shown, with and without the group's sound.
        {"LOGCUTFAILED", {1}, false, NoAnswer, true, mrOk, true},
        {"DORENAME", {"a", "b"}, false, mrYes, true, mrYes, false},
        {"FILEEXISTS", {}, false, NoAnswer, true, mrNo, false},
        // Login failure: the sound only when argument 1 is absent.
        {"LOGINFAILED", {}, false, NoAnswer, false, mrOk, true},
        {"LOGINFAILED", {true}, true, NoAnswer, true, mrOk, false},
    };
    // Each case gets a fresh ScriptedUi, so the box and beep counts start at zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Id) + (c.Messages ? " messages on" : " messages off"));
        ScriptedUi ui;
        if (c.Answer != NoAnswer)
            ui.Answer(c.Id, c.Answer);
        // Options(c.Messages) sets every group alike, so the group of the message under test
        // follows c.Messages.
        EXPECT_EQ(ShowMessageById(Options(c.Messages), c.Id, c.Args, 2), c.Result);
        EXPECT_EQ(ui.Boxes.size(), c.Shown ? 1u : 0u);
        EXPECT_EQ(ui.Beeps, c.Sound ? 1 : 0);
    }
}

TEST(ShowMessageById, OnlyTheMessagesGroupDecides)
{
    cMessageOptions o = Options(true);
    // Only group 2 is off. NOTENOUGHSPACE is hidden and returns mrYes, while OVERLAP is still
    // shown.
    o.Problem[1].Message = false; // group 2 off, group 3 on
    ScriptedUi ui;
    EXPECT_EQ(ShowMessageById(o, "NOTENOUGHSPACE", {"X:", "5"}), mrYes);
    EXPECT_EQ(ShowMessageById(o, "OVERLAP"), mrOk);
    EXPECT_EQ(ui.BoxIds(), QStringList{"OVERLAP"});
}

TEST(ShowMessageById, BatchEmptyFollowsTheBatchFile)
{
    cMessageOptions o = Options(false);
    // BATCHEMPTY reads these two batch-file switches, not the profile's group 3.
    o.bProblem3Message = false;
    o.bProblem3Sound = true;
    ScriptedUi ui;
    EXPECT_EQ(ShowMessageById(o, "BATCHEMPTY"), mrOk);
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(ui.Beeps, 1);

    o.bProblem3Message = true;
    o.bProblem3Sound = false;
    // With group 3 off but the batch switch on, the box still appears. The beep count stays 1
    // because the batch sound is now off.
    o.Problem[2].Message = false; // the profile's own group 3 does not count here
    ShowMessageById(o, "BATCHEMPTY");
    EXPECT_EQ(ui.BoxIds(), QStringList{"BATCHEMPTY"});
    EXPECT_EQ(ui.Beeps, 1);
}

TEST(ShowMessageById, UnknownIdentifierDoesNothing)
{
    ScriptedUi ui;
    // An unknown identifier returns 0 and never touches the UI.
    EXPECT_EQ(ShowMessageById(Options(true), "NOSUCHMESSAGE"), 0);
    EXPECT_TRUE(ui.Calls.isEmpty());
}

TEST(ShowMessageById, BoxCarriesCaptionTypeButtonsAndHelp)
{
    ScriptedUi ui;
    ShowMessageById(Options(true), "PERCENTAGE", {60, 10});
    ShowMessageById(Options(true), "GOODPROFILE", {"Daily.nrp"});
    ASSERT_EQ(ui.Boxes.size(), 2u);
    const cMessageBox& percentage = ui.Boxes[0];
    EXPECT_EQ(percentage.Caption, "Nerolt 7 - Daily.nrp");
    EXPECT_EQ(percentage.Text, "60 percent of 10 files found are to be deleted.\r\rContinue?");
    EXPECT_EQ(percentage.Type, mtWarning);
    EXPECT_EQ(percentage.Buttons, cMsgDlgButtons(1027));
    // The preset is the result a hidden box would give.
    EXPECT_EQ(percentage.DefaultButton, mbNo);
    EXPECT_EQ(percentage.HelpTopic, "PERCENTAGE");
    EXPECT_EQ(percentage.Preset, mrNo);
    const cMessageBox& profile = ui.Boxes[1];
    // GOODPROFILE has the plain application title as its caption and no default button.
    EXPECT_EQ(profile.Caption, ApplicationTitle());
    EXPECT_EQ(profile.HelpTopic, "Profile");
    EXPECT_FALSE(profile.DefaultButton.has_value());
}

TEST(ShowMessageById, BlocksTrayCancelAndCopyTimerWhileAsking)
{
    ScriptedUi ui;
    // Each flag starts opposite to its expected value, so the test fails if the hook never runs.
    bool trayWhileAsked = true;
    bool timerWhileAsked = false;
    // The hook runs while the MIDNIGHT box is open and records the tray and timer state at that
    // moment.
    ui.At("ShowMessageBox:MIDNIGHT", [&] {
        trayWhileAsked = ui.TrayCancelEnabled;
        timerWhileAsked = ui.CopyTimerBlocked;
    });
    ShowMessageById(Options(true), "MIDNIGHT");
    EXPECT_FALSE(trayWhileAsked);
    EXPECT_TRUE(timerWhileAsked);
    // After the box, the tray cancel is enabled again and the copy timer is no longer blocked.
    EXPECT_TRUE(ui.TrayCancelEnabled);
    EXPECT_FALSE(ui.CopyTimerBlocked);
}

TEST(ShowMessageById, ErrorTextFollowsTheEncryption)
{
    ScriptedUi ui;
    cMessageOptions o = Options(true);
    LastExceptionText = QStringLiteral("data error");
    // With DirAes set, the decompression text also asks about the decryption key.
    o.DirAes = true;
    ShowMessageById(o, "DIRZLIBFAILED", {"f"}, ecDecompressionFailed);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_TRUE(ui.Boxes[0].Text.contains(
        "Decompression failed - data error. Are the decryption key and its size correct?"));
    LastExceptionText.clear();
}

TEST(PlayEventSound, PlaysExistingFilesOnly)
{
    TempTree tree;
    const QString wave = tree.File("sounds/ding.wav", "RIFF");
    cMessageOptions o;
    // Replaces %SOUNDS% with the sounds folder, so the file names below resolve.
    o.ExpandVariables = [&](const QString& s) {
        QString r = s;
        return r.replace("%SOUNDS%", tree.Path("sounds"));
    };
    ScriptedUi ui;
    PlayEventSound(o, true, false, "%SOUNDS%/ding.wav");
    PlayEventSound(o, true, false, "%SOUNDS%/missing.wav");
    // A false second argument plays nothing, even for an existing file.
    PlayEventSound(o, false, false, "%SOUNDS%/ding.wav");
    o.SyncSounds = true;
    PlayEventSound(o, true, false, wave);
    // A missing file plays nothing, except here, where the third argument gives a beep instead.
    // That is the one beep.
    PlayEventSound(o, true, true, "%SOUNDS%/missing.wav");
    EXPECT_EQ(ui.Sounds, (QStringList{wave + " async", wave + " sync"}));
    EXPECT_EQ(ui.Beeps, 1);
    // Two ProcessMessages calls are recorded for these five calls.
    EXPECT_EQ(ui.Count("ProcessMessages"), 2);
}

TEST(AskInvalidStamp, YesExcludesTheFileOnce)
{
    RunCounters.Clear();
    Canceled = false;
    ScriptedUi ui;
    ui.Answer("INVALIDSTAMP1", mrYes);
    QStringList excludes{"old.txt"};
    QStringList logged;
    bool dirty = false, altered = false;
    // Starts true, so the hook has to overwrite it.
    bool info3WhileAsked = true;
    ui.At("ShowMessageBox", [&] { info3WhileAsked = ui.Info3Shown; });
    cInvalidStampTarget t;
    t.Log = [&](const QString& path, const QString& stamp) { logged << path + " " + stamp; };
    t.ExcludeFilesContains = [&](const QString& n) { return excludes.contains(n, Qt::CaseInsensitive); };
    t.ExcludeFilesAdd = [&](const QString& n) { excludes << n; };
    t.IsDirty = &dirty;
    t.SourceAltered = &altered;

    // FileTime counts ticks from 1601-01-01, so the day count times TicksPerDay is midnight on
    // 2025-01-01.
    const FileTime jan2025(std::uint64_t(QDate(1601, 1, 1).daysTo(QDate(2025, 1, 1))) *
                           FileTime::TicksPerDay);
    // Answering Yes adds the file to the excludes, sets both flags, counts one error and logs the
    // stamp. Info3 is hidden while the box is open and shown again afterwards.
    EXPECT_EQ(AskInvalidStamp(Options(true), "C:\\D\\", "new.txt", jan2025, t), mrYes);
    EXPECT_EQ(excludes, (QStringList{"old.txt", "new.txt"}));
    EXPECT_TRUE(dirty && altered);
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_FALSE(Canceled);
    EXPECT_FALSE(info3WhileAsked);
    EXPECT_TRUE(ui.Info3Shown);
    EXPECT_EQ(logged,
              QStringList{"C:\\D\\new.txt Year=2025 Month=1 Day=1 Hour=0 Minute=0 Second=0 Milliseconds=0"});
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Text, "The file\r\r  C:\\D\\new.txt\r\rhas an invalid date-time stamp:\r\r"
                                "Year         \t = 2025\rMonth        \t = 1\rDay          \t = 1\r"
                                "Hour         \t = 0\rMinute       \t = 0\rSecond       \t = 0\r"
                                "Milliseconds \t = 0\r\rDo you want to exclude this file from the source?");

    dirty = altered = false;
    // OLD.TXT matches the existing old.txt without regard to case, so it is not added and the
    // flags stay false. The error is still counted.
    AskInvalidStamp(Options(true), "C:\\D\\", "OLD.TXT", jan2025, t);
    EXPECT_EQ(excludes.size(), 2);
    EXPECT_FALSE(dirty || altered);
    EXPECT_EQ(RunCounters.Errors, 2);
}

TEST(AskInvalidStamp, CancelCancelsAndNothingClearsACancel)
{
    Canceled = false;
    ScriptedUi ui;
    // The first box is answered Cancel, the second No.
    ui.AnswerNext(mrCancel);
    ui.AnswerNext(mrNo);
    // An empty target is passed, with no callbacks set.
    AskInvalidStamp(Options(true), "C:\\", "a", FileTime(), {});
    EXPECT_TRUE(Canceled);
    AskInvalidStamp(Options(true), "C:\\", "b", FileTime(), {});
    // The No answer leaves the earlier cancel in place.
    EXPECT_TRUE(Canceled);
    Canceled = false;
}

TEST(AskInvalidStamp, UnattendedRunExcludesAndStampsBeyondRangeShowYear30000)
{
    ScriptedUi ui;
    QStringList excludes;
    cInvalidStampTarget t;
    QString logged;
    t.Log = [&](const QString&, const QString& stamp) { logged = stamp; };
    t.ExcludeFilesAdd = [&](const QString& n) { excludes << n; };
    // With messages off, no box appears and the answer is Yes, so the file is excluded. A tick
    // count beyond the convertible range is logged as year 30000.
    EXPECT_EQ(AskInvalidStamp(Options(false), "C:\\", "far.txt", FileTime(0x8000000000000000ull), t), mrYes);
    EXPECT_EQ(excludes, QStringList{"far.txt"});
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(logged, "Year=30000 Month=1 Day=1 Hour=0 Minute=0 Second=0 Milliseconds=0");
}

TEST(FixedBoxes, RoutineErrorAndNoPrinter)
{
    ScriptedUi ui;
    // The % in the text is kept literally in the box.
    ReportRoutineError(std::runtime_error("50% done"), "OPTIONS");
    ShowNoPrinterMessage("Print - Nerolt 7");
    ASSERT_EQ(ui.Boxes.size(), 2u);
    EXPECT_EQ(ui.Boxes[0].Text, "Error \"50% done\" occurred in routine OPTIONS!\r\rPlease contact the "
                                "manufacturer. Contact information is available via the Help button.");
    EXPECT_EQ(ui.Boxes[0].HelpTopic, "Contact");
    EXPECT_EQ(ui.Boxes[0].Buttons, mbOKHelp);
    EXPECT_EQ(ui.Boxes[1].Caption, "Print - Nerolt 7");
    EXPECT_EQ(ui.Boxes[1].Text, "No printer installed.");
    EXPECT_EQ(ui.Boxes[1].Buttons, mbOKOnly);
    EXPECT_TRUE(ui.Boxes[1].HelpTopic.isEmpty());
}
