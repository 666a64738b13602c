#pragma once

#include "model/MessageBox.h"
#include "model/Messages.h"

#include <QString>

#include <array>
#include <span>

// The message catalogue: one row per identifier, read by ShowMessageById.

// When a message's box is shown and which sound plays.
enum class cShowRule
{
    Always,               // always shown, no sound
    AlwaysWithGroupSound, // always shown; plays its group's sound
    Group,                // its group's sound; the box when the group's message option is on
    GroupWhenArg2,        // as Group when argument 2 is given (from a run), else as Always (from a dialog)
    GroupSoundUnlessArg1, // as Group, but the sound only when argument 1 is absent
    BatchGroup3,          // the batch file's own group 3 options; the sound is the simple beep
};

enum class cCaptionKind
{
    ApplicationTitle,
    Profile, // "Nerolt 7 - " and the file-name part of ProfileName
};

// What a message reads from an argument slot.
enum class cArgKind
{
    None,
    Text,
    Int32,
    Int64,
    Bool,
    Presence, // only whether the slot is given
};

// What fills one placeholder of a text template.
enum class cFillKind
{
    None,         // (end of the list)
    Text,         // %s: the slot as text (a slot is an argument 1..4, or a run counter below 1)
    Int,          // %d: the slot as an integer
    Number,       // %.0n: the slot with thousands separators
    Choose,       // %s: One when the slot is 1, else Other
    IfTrue,       // %s: One when the slot is true, Other when false, nothing when absent
    CodeText,     // %s: ErrorCodeToText of the error code
    WhenCode,     // %s: One when the error code is Code, else nothing
    KeyBitsOrCode // %s: "The file contains only %d bits." (slot) for ecKeyFileTooShort, else the code text
};

// Slots below 1 stand for the run counters.
constexpr int slDirsSearched = -1;
constexpr int slFilesExamined = -2;

struct cFiller
{
    cFillKind Kind = cFillKind::None;
    int Slot = 0;
    const char* One = "";
    const char* Other = "";
    cErrorCode Code = 0;
};

constexpr int MaxFillers = 6;

struct cCatalogueEntry
{
    const char* Id;
    cShowRule Rule;
    int Group;        // problem group 1..4 (0: none)
    int Preset;       // the result when no box is shown (and always, unless TakesAnswer)
    bool TakesAnswer; // the box's answer becomes the result
    cMsgDlgType Type;
    cMsgDlgButtons Buttons;
    int DefaultButton;     // a cMsgDlgBtn, or -1 for the usual rule
    const char* HelpTopic; // nullptr: the identifier itself
    cCaptionKind Caption;
    std::array<cArgKind, 4> Args;
    const char* Template; // "%s", "%d" and "%.0n" are filled in order by Fillers
    std::array<cFiller, MaxFillers> Fillers;
};

// Every entry, in the order in which identifiers are compared.
std::span<const cCatalogueEntry> MessageCatalogue();

// The entry of an identifier (exact, case-sensitive), or nullptr.
const cCatalogueEntry* FindMessage(const QString& id);

// The text of a message, built in one pass: text from the arguments is inserted as it is and never
// read as a placeholder again.
QString BuildMessageText(const cCatalogueEntry& entry, const cMessageArgs& args, cErrorCode errorCode,
                         bool dirAes);

// The box of a message as it crosses the UI port.
cMessageBox BuildMessageBox(const cCatalogueEntry& entry, const cMessageOptions& options,
                            const cMessageArgs& args, cErrorCode errorCode);
