/*
 * Tests the binding between a profile's option values and the options dialog's controls without
 * building the dialog. cOptionValues stands in for the controls: LoadOptions fills it from a
 * cParameters, StoreOptions reads it back, and UpdateOptionRules enables controls and rewrites
 * captions from what is checked and typed. The store cases run load, an optional edit, then store,
 * and compare what came back. The page tests pin the mapping between page numbers and list/tab
 * pairs. The defaults tests write option values for new profiles through scripted message boxes
 * and read them into a fresh profile, each inside its own cIniScope.
 */
#include "config/Options.h"
#include "config/OptionsTestSupport.h"

#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The dialog's controls as plain values, enough for the binding and its rules.
class cOptionValues : public cOptionControls
{
public:
    // Names that were never written answer false, -1, empty text, day 0 and enabled, so the
    // binding sees defaults for any control it hasn't set.
    bool Checked(const char* name) const override { return Value(Checks, name, false); }
    void SetChecked(const char* name, bool checked) override { Checks[name] = checked; }
    int ItemIndex(const char* name) const override { return Value(Indexes, name, -1); }
    void SetItemIndex(const char* name, int index) override
    {
        // An index outside the items stores -1 and leaves the text alone. An index inside copies
        // that item's caption into the text, as an editable combo box shows the chosen item; the
        // application list test relies on this.
        Indexes[name] = index >= 0 && index < Items(name).size() ? index : -1;
        if (Indexes[name] >= 0)
            Texts[name] = Items(name)[Indexes[name]];
    }
    QStringList Items(const char* name) const override
    {
        const auto it = Lists.find(name);
        // Until SetItems is called, a list shows the captions OptionItemCaptions gives for that
        // name, so index-based options load against the binding's own captions.
        return it != Lists.end() ? it->second : OptionItemCaptions(name);
    }
    void SetItems(const char* name, const QStringList& items) override { Lists[name] = items; }
    QString Text(const char* name) const override { return Value(Texts, name, QString()); }
    void SetText(const char* name, const QString& text) override { Texts[name] = text; }
    qint32 Date(const char* name) const override { return Value(Dates, name, 0); }
    void SetDate(const char* name, qint32 day) override { Dates[name] = day; }
    bool Enabled(const char* name) const override { return Value(Enables, name, true); }
    void SetEnabled(const char* name, bool enabled) override { Enables[name] = enabled; }

    // Chooses one radio button of a group, as a click does.
    void Choose(const char* name, std::initializer_list<const char*> group)
    {
        // All group members are cleared first and then the chosen one is checked. A name outside
        // the group still ends as the only checked one among them.
        for (const char* other : group)
            Checks[other] = false;
        Checks[name] = true;
    }

private:
    // Looks the name up and returns the fallback when it was never written.
    template <class T> static T Value(const std::map<std::string, T>& map, const char* name, T fallback)
    {
        const auto it = map.find(name);
        return it != map.end() ? it->second : fallback;
    }
    std::map<std::string, bool> Checks, Enables;
    std::map<std::string, int> Indexes;
    std::map<std::string, qint32> Dates;
    std::map<std::string, QString> Texts;
    std::map<std::string, QStringList> Lists;
};

// The rules for storing: what comes back differs from what was loaded, or from what was typed.
struct cStoreCase
{
    const char* Name;
    // Loaded edits the default profile before loading, and Typed edits the controls between
    // loading and storing. Either may be null and is then skipped.
    std::function<void(cParameters&)> Loaded;
    std::function<void(cOptionValues&)> Typed;
    std::function<void(const cParameters&, const cOptionValues&)> Expect;
};

const cStoreCase StoreCases[] = {
    {"size range in order",
     [](cParameters& p) { p.Size1Value = 5, p.Size1Unit = 3, p.Size2Value = 100, p.Size2Unit = 2; }, nullptr,
     [](const cParameters& p, const cOptionValues&) {
         // 5 in unit 3 was loaded as the lower limit and 100 in unit 2 as the upper. Storing swaps
         // value and unit together, so the two limits come back in order.
         EXPECT_EQ(p.Size1Value, 100);
         EXPECT_EQ(p.Size1Unit, 2);
         EXPECT_EQ(p.Size2Value, 5);
         EXPECT_EQ(p.Size2Unit, 3);
     }},
    {"lower limits", nullptr,
     [](cOptionValues& c) {
         // Each field below its lower limit is raised to it: threshold 1 becomes 5, count 0
         // becomes 2, and factor 0 becomes 2. Text that isn't a number stores 0.
         c.SetText("Percentage1Edt", "1");
         c.SetText("Percentage2Edt", "0");
         c.SetText("SizeDifferencesFactorEdt", "0");
         c.SetText("RelativeEdt", "text");
         c.SetText("RetryEdt", "1000");
     },
     [](const cParameters& p, const cOptionValues&) {
         EXPECT_EQ(p.PercentageThreshold, 5);
         EXPECT_EQ(p.PercentageCount, 2);
         EXPECT_EQ(p.SizeDifferencesFactor, 2);
         EXPECT_EQ(p.RelativeAge, 0);
         EXPECT_EQ(p.Retry, 1000); // no upper limit on storing
     }},
    {"midnight off keeps the shown hour", [](cParameters& p) { p.MidnightHours = 0; }, nullptr,
     [](const cParameters& p, const cOptionValues& c) {
         // With MidnightHours 0, loading leaves the edit holding the 7 placed before it and only
         // clears the check box.
         EXPECT_EQ(p.MidnightHours, 0);
         EXPECT_EQ(c.Text("MidnightEdt"), "7");
         EXPECT_FALSE(c.Checked("MidnightChk"));
     }},
    {"midnight unchecked stores 0", nullptr, [](cOptionValues& c) { c.SetChecked("MidnightChk", false); },
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.MidnightHours, 0); }},
    {"unlisted orphan mode kept", [](cParameters& p) { p.OrphanModeD1 = omDelete; }, nullptr,
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.OrphanModeD1, omDelete); }},
    {"invert without a limit", [](cParameters& p) { p.AgeMode = amNoLimit | AgeModeInvert; }, nullptr,
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.AgeMode, amNoLimit); }},
    {"path offset normalised", nullptr, [](cOptionValues& c) { c.SetText("ShortenPathsEdt", "Data\\Sub\\"); },
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.PathOffset, "\\Data\\Sub"); }},
    {"no touch button keeps both", [](cParameters& p) { p.TouchSrc = p.TouchDest = false; }, nullptr,
     [](const cParameters& p, const cOptionValues& c) {
         // Neither side being touched matches none of the three radio buttons, so none is checked.
         // Storing then leaves both flags false instead of picking one.
         EXPECT_FALSE(c.Checked("DestOnlyRdo") || c.Checked("BothAndRdo") || c.Checked("SrcOnlyRdo"));
         EXPECT_FALSE(p.TouchSrc);
         EXPECT_FALSE(p.TouchDest);
     }},
    {"slow-down with a separator", nullptr, [](cOptionValues& c) { c.SetText("SlowDownEdt", "1,200"); },
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.SlowDown, 1200); }},
    {"slow-down with a point", nullptr, [](cOptionValues& c) { c.SetText("SlowDownEdt", "1.300"); },
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.SlowDown, 1300); }},
    {"attribute bits without a check box cleared", [](cParameters& p) { p.Attributes = 2 | 32; }, nullptr,
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.Attributes, 2); }},
    {"application name from the list's text", nullptr,
     [](cOptionValues& c) { c.SetText("AppCbo", "Editor"); },
     [](const cParameters& p, const cOptionValues&) { EXPECT_EQ(p.AppName, "Editor"); }},
};

TEST(OptionsBinding, StoringRules)
{
    cIniScope ini;
    // Each case starts from a fresh profile read from empty settings. MidnightEdt is preset to 7
    // before loading so the midnight cases can tell whether loading overwrote it.
    for (const cStoreCase& k : StoreCases) {
        SCOPED_TRACE(k.Name);
        const auto p = DefaultOptions();
        cOptionValues c;
        c.SetText("MidnightEdt", "7");
        if (k.Loaded)
            k.Loaded(*p);
        // The order matters: Typed must run after LoadOptions, which would overwrite its edits,
        // and before StoreOptions, which reads them.
        LoadOptions(*p, c);
        if (k.Typed)
            k.Typed(c);
        StoreOptions(c, *p);
        k.Expect(*p, c);
    }
}

TEST(OptionsBinding, ApplicationListHoldsTheKnownNamesAndTheProfilesOwn)
{
    cIniScope ini;
    struct
    {
        // Each row holds the profile's name, the item count and the selected index. A name among
        // the five captions selects its own row, here 1. An unknown name is appended as a sixth
        // item and selected at 5. An empty name adds nothing and selects -1. In every row the
        // shown text is the name.
        const char* AppName;
        int Count;
        int Selected;
    } cases[] = {{"Microsoft Excel", 5, 1}, {"Editor", 6, 5}, {"", 5, -1}};
    for (const auto& k : cases) {
        const auto p = DefaultOptions();
        p->AppName = k.AppName;
        cOptionValues c;
        LoadOptions(*p, c);
        LoadOptions(*p, c); // loading again adds nothing
        EXPECT_EQ(c.Items("AppCbo").size(), k.Count) << k.AppName;
        EXPECT_EQ(c.ItemIndex("AppCbo"), k.Selected) << k.AppName;
        EXPECT_EQ(c.Text("AppCbo"), k.AppName);
    }
}

TEST(OptionsPages, PageNumbers)
{
    struct
    {
        // Traced: 21 gives list 1 tab 5, and 16 gives list 1 tab 0. 8 and 11 give list 0 with that
        // tab. 14, 48 and -1 all fall back to list 0 tab 0. Encoding the general list with the
        // automation tab yields 8, and the directory list with tab 0 yields 16.
        int Page, List, Tab;
    } cases[] = {{21, 1, 5}, {14, 0, 0}, {48, 0, 0}, {8, 0, 8}, {16, 1, 0}, {11, 0, 11}, {-1, 0, 0}};
    for (const auto& k : cases) {
        const cOptionsPage page = DecodeOptionsPage(k.Page);
        EXPECT_EQ(page.List, k.List) << k.Page;
        EXPECT_EQ(page.Tab, k.Tab) << k.Page;
    }
    EXPECT_EQ(EncodeOptionsPage({OptionsGeneralList, OptionsAutomationTab}), 8);
    EXPECT_EQ(EncodeOptionsPage({OptionsDirectoryList, 0}), 16);
}

// Sound rows: "Sound:", then the choice of "File:", then the name typed.
TEST(OptionsRules, SoundRowEnablesItsControlsStepByStep)
{
    struct
    {
        bool Sound, File;
        const char* Name;
        bool Radios, Field, Browse, Play;
    } cases[] = {
        {false, true, "a.wav", false, false, false, false},
        {true, false, "a.wav", true, false, false, false},
        {true, true, "", true, true, true, false},
        {true, true, "a.wav", true, true, true, true},
    };
    // Any sound row would do; the third is used. Its beep and file radios are set as opposites, as
    // a click would leave them.
    const cSoundRow& row = SoundRows[2];
    for (const auto& k : cases) {
        cOptionValues c;
        cOptionSingulars singulars;
        c.SetChecked(row.SoundChk, k.Sound);
        c.SetChecked(row.FileRdo, k.File);
        c.SetChecked(row.BeepRdo, !k.File);
        c.SetText(row.FileEdt, k.Name);
        // Traced from the table: with Sound off, every control is off. With Sound on, the radios
        // enable. Choosing File also enables the field and Browse. Play also needs a typed name.
        // Open stays off for sound rows.
        UpdateOptionRules(c, singulars);
        EXPECT_EQ(c.Enabled(row.BeepRdo), k.Radios);
        EXPECT_EQ(c.Enabled(row.FileRdo), k.Radios);
        EXPECT_EQ(c.Enabled(row.FileEdt), k.Field);
        const cRowButtons buttons = RowButtons(c, row.FileEdt);
        EXPECT_EQ(buttons.Browse, k.Browse);
        EXPECT_EQ(buttons.Play, k.Play);
        EXPECT_FALSE(buttons.Open);
    }
}

TEST(OptionsRules, MessageRowOpensButNeverPlays)
{
    cOptionValues c;
    cOptionSingulars singulars;
    const cMessageRow& row = MessageRows[0];
    // With the message check box off, the row's Centered box and Browse are disabled even though a
    // file name is typed.
    c.SetChecked(row.MessageChk, false);
    c.SetText(row.FileEdt, "x.rtf");
    UpdateOptionRules(c, singulars);
    EXPECT_FALSE(c.Enabled(row.CenteredChk));
    EXPECT_FALSE(RowButtons(c, row.FileEdt).Browse);
    c.SetChecked(row.MessageChk, true);
    UpdateOptionRules(c, singulars);
    const cRowButtons buttons = RowButtons(c, row.FileEdt);
    EXPECT_TRUE(buttons.Browse);
    EXPECT_TRUE(buttons.Open);
    EXPECT_FALSE(buttons.Play);
    // A null field name gives no Browse button.
    EXPECT_FALSE(RowButtons(c, nullptr).Browse);
}

TEST(OptionsRules, AgeTextsFollowInversionAndDayCount)
{
    cOptionValues c;
    cOptionSingulars singulars;
    // NoLimit checked with InvertAgeChk set shows that inverting without a limit isn't kept: the
    // rule clears and disables the box. A count of 1 picks the singular day and a caption starting
    // with (Since.
    c.Choose("NoLimitRdo", {"RelativeRdo"});
    c.SetChecked("InvertAgeChk", true);
    c.SetText("RelativeEdt", "1");
    UpdateOptionRules(c, singulars);
    EXPECT_FALSE(c.Checked("InvertAgeChk"));
    EXPECT_FALSE(c.Enabled("InvertAgeChk"));
    EXPECT_EQ(c.Text("RelativeLbl"), "day old");
    EXPECT_TRUE(c.Text("Relative2Lbl").startsWith("(Since "));

    // With a relative limit and inversion on, the three radio captions switch to their inverted
    // wording, and a count of 30 picks days and (Before.
    c.Choose("RelativeRdo", {"NoLimitRdo"});
    c.SetChecked("InvertAgeChk", true);
    c.SetText("RelativeEdt", "30");
    UpdateOptionRules(c, singulars);
    EXPECT_TRUE(c.Enabled("InvertAgeChk"));
    EXPECT_EQ(c.Text("RelativeRdo"), "More than");
    EXPECT_EQ(c.Text("AbsoluteRdo"), "Before");
    EXPECT_EQ(c.Text("LastRunRdo"), "Before the last successful run");
    EXPECT_EQ(c.Text("RelativeLbl"), "days old");
    EXPECT_TRUE(c.Text("Relative2Lbl").startsWith("(Before "));
}

TEST(OptionsRules, OrphanGroupsFollowTheTouchMode)
{
    cOptionValues c;
    cOptionSingulars singulars;
    // Touching only the source disables the destination and both-sides orphan boxes and leaves the
    // source ones enabled, their labels included.
    c.Choose("SrcOnlyRdo", {"DestOnlyRdo", "BothAndRdo"});
    UpdateOptionRules(c, singulars);
    EXPECT_FALSE(c.Enabled("D1Cbo"));
    EXPECT_FALSE(c.Enabled("BCbo"));
    EXPECT_TRUE(c.Enabled("S1Cbo"));
    EXPECT_TRUE(c.Enabled("S2Lbl"));
}

// Defaults for new profiles ------------------------------------------------------------------------

TEST(OptionDefaults, WrittenOptionsReachANewProfile)
{
    cIniScope ini;
    ScriptedUi ui;
    // Neither value is a secret, so no message box appears. The values must reach both a profile
    // set up with InitProfile and the ReadOptionDefaults callback.
    WriteOptionDefaults([](cParameters& p) { p.Retry = 7, p.AppName = "Editor"; }, "Options");
    EXPECT_TRUE(ui.Boxes.empty()); // nothing secret, nothing asked

    cParameters fresh;
    fresh.InitProfile();
    EXPECT_EQ(fresh.Retry, 7);
    EXPECT_EQ(fresh.AppName, "Editor");

    int retry = 0;
    ReadOptionDefaults([&](const cParameters& p) { retry = p.Retry; });
    EXPECT_EQ(retry, 7);
}

TEST(OptionDefaults, SecretsAreWrittenOnlyWhenTheUserAgrees)
{
    struct
    {
        int Answer;
        const char* ExpectedKey;
    } cases[] = {{mrNo, "stored"}, {mrYes, "mine"}};
    for (const auto& k : cases) {
        cIniScope ini;
        ScriptedUi ui;
        // Each answer is queued before its write so the question finds a scripted reply.
        ui.Answer("OPTIONS", mrYes);
        WriteOptionDefaults([](cParameters& p) { p.DirAesKey = "stored", p.DirAesHash = 11; }, "Options");
        ui.Answer("OPTIONS", k.Answer);
        WriteOptionDefaults(
            [](cParameters& p) {
                p.DirAesKey = "mine";
                p.DirAesHash = 22;
                p.Retry = 3;
            },
            "Options");
        ASSERT_EQ(ui.Boxes.size(), 2u); // the first write asks too: "stored" is new
        const cMessageBox& box = ui.Boxes.back();
        EXPECT_EQ(box.Text,
                  "Also write the passwords and the key of this profile as defaults for new profiles?");
        EXPECT_EQ(box.Buttons, mbYesNo);
        EXPECT_EQ(box.DefaultButton, mbNo);

        // Reads back the defaults a new profile would get.
        const auto p = DefaultOptions();
        EXPECT_EQ(p->DirAesKey, k.ExpectedKey);
        EXPECT_EQ(p->DirAesHash, k.Answer == mrYes ? 22 : 11);
        EXPECT_EQ(p->Retry, 3); // the rest is written either way
    }
}

} // namespace
