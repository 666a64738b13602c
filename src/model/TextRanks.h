#pragma once

#include <QLocale>
#include <QString>

#include <atomic>
#include <vector>

// The place of each of many texts in the order of the locale's collation, case ignored, so that a
// sort can compare two integers where it would ask the collator: Class is the same for texts the
// collator calls equal, Exact orders those further by character codes and is the same only for equal
// texts. A text is Head followed by Tail (a file name and its extension, without joining them first).
struct cTextPart
{
    const QString* Head = nullptr;
    const QString* Tail = nullptr;
};

struct cTextRanks
{
    std::vector<int> Class;
    std::vector<int> Exact;
};

// Ranks the texts, on several threads when there are many: each text goes to the collator once. When
// stop is set meanwhile, the work ends early with no ranks. Throws std::system_error when a thread
// cannot be started.
cTextRanks RankTexts(const std::vector<cTextPart>& texts, const QLocale& locale,
                     const std::atomic<bool>* stop = nullptr);
