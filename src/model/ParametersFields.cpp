/*
 * Converts between integers read from files and the enumeration and byte fields reached through
 * cFieldPtr, and turns text into integers leniently.
 */
#include "model/ParametersFields.h"

namespace {
template <class T> bool StoreByte(T* field, qint32 value, std::uint32_t valid)
{
    const int ordinal = value & 0xFF;
    // Only the low byte counts: 0x0103 gives ordinal 3, which is stored only when bit 3 of valid
    // is set; otherwise the field keeps its value.
    if (ordinal < 32 && (valid & (std::uint32_t(1) << ordinal)) != 0)
        *field = static_cast<T>(ordinal);
    return true;
}
} // namespace

bool StoreOrdinal(const cFieldPtr& field, qint32 value, std::uint32_t valid)
{
    if (auto p = std::get_if<std::uint8_t*>(&field))
        return StoreByte(*p, value, valid);
    if (auto p = std::get_if<cVariationMode*>(&field))
        return StoreByte(*p, value, valid);
    if (auto p = std::get_if<cOrphanMode*>(&field))
        return StoreByte(*p, value, valid);
    if (auto p = std::get_if<cSortMode*>(&field))
        return StoreByte(*p, value, valid);
    return false;
}

int OrdinalOf(const cFieldPtr& field)
{
    if (auto p = std::get_if<std::uint8_t*>(&field))
        return **p;
    if (auto p = std::get_if<cVariationMode*>(&field))
        return **p;
    if (auto p = std::get_if<cOrphanMode*>(&field))
        return **p;
    if (auto p = std::get_if<cSortMode*>(&field))
        return **p;
    return -1;
}

qint32 LenientInteger(const QString& text)
{
    bool ok = false;
    // Parsing as 64 bits lets values beyond 32 bits be recognised and mapped to 0 instead of
    // wrapping.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<qint32>(v);
}
