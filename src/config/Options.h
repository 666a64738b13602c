#pragma once

#include "model/ParametersFields.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// The profile options dialog without its widgets: which control shows which field and how, the
// rules that tie controls together, the page number, and reading and writing the option defaults of
// new profiles. The dialog reaches its controls only through cOptionControls, by object name.

// --- Pages -----------------------------------------------------------------------------------------

constexpr int OptionTabCount = 12;
constexpr int OptionsGeneralList = 0;   // the "General" entry with its tabs
constexpr int OptionsDirectoryList = 1; // "Destination: Directory"
// The tab that starts a run automatically; the shortcut dialog asks for it.
constexpr int OptionsAutomationTab = 8;

struct cOptionTab
{
    const char* Caption; // as shown on the tab ("&&" shows one ampersand)
    const char* HelpTopic;
};
extern const cOptionTab OptionTabs[OptionTabCount];
extern const char* const DirectoryOptionsHelpTopic;

// A page number: list index × 16 + tab index.
struct cOptionsPage
{
    int List = OptionsGeneralList;
    int Tab = 0;
};
// An unknown list index shows "General", an unknown tab the first tab.
cOptionsPage DecodeOptionsPage(int page);
int EncodeOptionsPage(const cOptionsPage& page);

// --- Controls --------------------------------------------------------------------------------------

// What the binding and the rules need of the dialog's controls, addressed by object name. Check
// boxes and radio buttons are checked or not; combo boxes have items, a selected index (-1: none)
// and a text; edits have a text; labels and buttons have their caption as text; a date picker holds
// a day number (days since 1899-12-30).
class cOptionControls
{
public:
    virtual ~cOptionControls() = default;
    virtual bool Checked(const char* name) const = 0;
    virtual void SetChecked(const char* name, bool checked) = 0;
    virtual int ItemIndex(const char* name) const = 0;
    virtual void SetItemIndex(const char* name, int index) = 0;
    virtual QStringList Items(const char* name) const = 0;
    virtual void SetItems(const char* name, const QStringList& items) = 0;
    virtual QString Text(const char* name) const = 0;
    virtual void SetText(const char* name, const QString& text) = 0;
    virtual qint32 Date(const char* name) const = 0;
    virtual void SetDate(const char* name, qint32 dayNumber) = 0;
    virtual bool Enabled(const char* name) const = 0;
    virtual void SetEnabled(const char* name, bool enabled) = 0;
};

// --- The binding table -----------------------------------------------------------------------------

enum class cBind
{
    Check,        // a Boolean field is the check box
    Radio,        // checked exactly while the field (Boolean, integer or enumeration) equals Value
    ComboIndex,   // an integer field is the item index
    ComboOrdinal, // an enumeration field; the items list their ordinals, an unlisted one is kept
    Number,       // an integer field in a number field, stored as it reads
    NumberAtLeast, // the same, raised on storing to Value at least
    Text,         // a text field
    AttributeBit, // bit Value of Attributes
    AgeRadio,     // the cAgeMode Value in the low two bits of AgeMode
    AgeInvert,    // the invert bit of AgeMode, kept only with an age limit
    Date,         // a day number in a date picker
    Touch,        // TouchSrc (bit 1 of Value) and TouchDest (bit 0); none chosen keeps both
    PathOffset,   // text with one leading and no trailing backslash
    Midnight,     // the hour in the number field while the check box (Value's row) is checked, else 0
    SlowDown,     // a number field that may show a decimal point or group separators
    AppList,      // an editable list of applications
    ShowKey,      // "Show key" and "Remember this setting" (Partner): stored only when both are checked
    Hash,         // a hash text in a label, kept while "Lock hash" (Partner) is checked, else 0
};

struct cOptionItem
{
    const char* Caption;
    int Ordinal;
};

struct cOptionBinding
{
    const char* Name;    // the control's object name
    const char* Caption; // the control's own text; nullptr for edits and lists
    cFieldAccess Field;  // nullptr where the encoding names its fields
    cBind Encoding;
    int Value = 0;
    std::span<const cOptionItem> Items = {};
    const char* Partner = nullptr; // Midnight, ShowKey, Hash: the check box
};

// Every bound control of the dialog, tab by tab.
std::span<const cOptionBinding> OptionBindings();
// The row of a control; nullptr when it is not bound.
const cOptionBinding* FindOptionBinding(const char* name);
// The caption of a bound control (empty when it has none).
QString OptionCaption(const char* name);
// The item captions of a bound list.
QStringList OptionItemCaptions(const char* name);

// The applications offered in AppCbo before the profile's own.
extern const QStringList KnownApplications;

// Copies the option fields of P into the controls.
void LoadOptions(const cParameters& p, cOptionControls& controls);
// Copies the controls into P with the rules for storing: lower limits, a size range in order,
// normalised path offset and slow-down, and fields kept where no control is chosen.
void StoreOptions(const cOptionControls& controls, cParameters& p);

// --- Rules between controls ------------------------------------------------------------------------

// Enablement and dependent texts that follow from the controls' state (orphan groups, age, size,
// path shortening, sound and message rows, error diagnosis, automation). Singulars holds which unit
// labels currently show the singular, so that a label changes only when its number passes between 1
// and another value.
struct cOptionSingulars
{
    bool f1Old = false; // RelativeLbl: "day old"
    bool f2Old = false; // RetryLbl: "time"
    bool f3Old = false, f4Old = false, f5Old = false, f6Old = false, f7Old = false;
};
void UpdateOptionRules(cOptionControls& controls, cOptionSingulars& singulars);

// One row of sound settings (a problem group or an event) and one row of message settings.
struct cSoundRow
{
    const char* SoundChk;
    const char* BeepRdo;
    const char* FileRdo;
    const char* FileEdt;
    int Tab;
};
struct cMessageRow
{
    const char* MessageChk;
    const char* CenteredChk;
    const char* FileEdt;
};
extern const cSoundRow SoundRows[9];
extern const cMessageRow MessageRows[2];

// The shared buttons of a tab for the row last touched (its file field; nullptr when none).
struct cRowButtons
{
    bool Browse = false;
    bool Play = false;
    bool Open = false;
};
cRowButtons RowButtons(const cOptionControls& controls, const char* touchedFileEdt);
// Whether a file field belongs to a message row (and so takes message files).
bool IsMessageFileField(const char* name);

// --- Option defaults of new profiles ---------------------------------------------------------------

// "Read": loads the stored option defaults through Load.
void ReadOptionDefaults(const std::function<void(const cParameters&)>& load);
// "Write": the stored defaults, overwritten by Store, become the new defaults. When that would store
// other passwords or another key than those stored, the user is asked first; No keeps the stored
// ones.
void WriteOptionDefaults(const std::function<void(cParameters&)>& store, const QString& caption);
