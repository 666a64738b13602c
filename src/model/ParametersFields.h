#pragma once

#include "model/Global.h"

#include <cstdint>
#include <variant>

// Access to the fields of cParameters by table, shared by the profile line schema and the settings
// file's option keys, so that every field is named once per table and read and written by the same
// entry.

using cFieldPtr = std::variant<std::monostate, bool*, qint32*, qint64*, QString*, std::uint8_t*,
                               cVariationMode*, cOrphanMode*, cSortMode*, TMyStringList*>;
using cFieldAccess = cFieldPtr (*)(cParameters&);

// A captureless accessor of the named field (p.X or p.Sub.X).
#define NEROLT_FIELD(expr) [](cParameters& p) -> cFieldPtr { return &p.expr; }

// Masks of the ordinals an enumeration field accepts (bit n: ordinal n). Anything else read from a
// file leaves the field at its default.
constexpr std::uint32_t Ordinals(std::initializer_list<int> values)
{
    std::uint32_t mask = 0;
    for (const int v : values)
        mask |= std::uint32_t(1) << v;
    return mask;
}
constexpr std::uint32_t AnyOrdinal = 0xFFFFFFFF;
constexpr std::uint32_t VariationOrdinals =
    Ordinals({vmFixed, vmCalendar, vmDayOfWeek, vmEvenOdd, vmGenerations, vmUserName, vmCalendarWeek});
constexpr std::uint32_t SortOrdinals = Ordinals({smPath, smName, smType, smSize, smStamp, smCategory});
constexpr std::uint32_t OrphanD1Ordinals = Ordinals({omForward, omSkip, omOnly});
constexpr std::uint32_t OrphanD2Ordinals = Ordinals({omSkip, omDelete});
constexpr std::uint32_t OrphanBOrdinals = Ordinals({omForwardBackward, omSkip, omDelete, omLookup, omOnly});
constexpr std::uint32_t OrphanS1Ordinals = Ordinals({omBackward, omSkip, omOnly});
constexpr std::uint32_t OrphanS2Ordinals = Ordinals({omSkip, omDelete});
// The age mode: a cAgeMode in the low two bits and the invert bit.
constexpr std::uint32_t AgeModeOrdinals = Ordinals({0, 1, 2, 3, 4, 5, 6, 7});

// Stores an integer read from a file into an enumeration or byte field: only its low byte counts,
// and an ordinal outside the mask leaves the field unchanged. False when the field is no such field.
bool StoreOrdinal(const cFieldPtr& field, qint32 value, std::uint32_t valid);
// The ordinal of an enumeration or byte field; -1 for other fields.
int OrdinalOf(const cFieldPtr& field);

// Lenient conversion of a line: decimal with an optional sign and blanks around it, 0 for anything
// else (also beyond 32 bits).
qint32 LenientInteger(const QString& text);
