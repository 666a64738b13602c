#pragma once

#include <cstdint>

// One entry of a weekly schedule: a 32-bit value kept in the object slot of a schedule list item
// (Scheduleds of a profile, bScheduleds of a batch file).
//   bit 31         the entry is switched off
//   bits 30 to 24  Monday to Sunday (weekday n, Monday = 0, is bit 30 - n)
//   bits 23 to 16  zero
//   bits 15 to 0   the minute of the day, 0 to 1439 (hour * 60 + minute)
constexpr std::uint32_t scOff = 0x80000000u;
constexpr std::uint32_t scMonday = 0x40000000u;
constexpr std::uint32_t scTuesday = 0x20000000u;
constexpr std::uint32_t scWednesday = 0x10000000u;
constexpr std::uint32_t scThursday = 0x08000000u;
constexpr std::uint32_t scFriday = 0x04000000u;
constexpr std::uint32_t scSaturday = 0x02000000u;
constexpr std::uint32_t scSunday = 0x01000000u;
constexpr std::uint32_t scMinuteMask = 0x0000FFFFu;

// A new entry: switched on, Monday to Friday, at 0:00.
constexpr std::uint32_t scNewEntry = 0x7C000000u;

// The bit of weekday n (Monday = 0 to Sunday = 6).
constexpr std::uint32_t scWeekday(int n)
{
    return std::uint32_t(1) << (30 - n);
}
