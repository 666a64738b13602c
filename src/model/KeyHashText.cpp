/*
 * Converts a 64-bit key check value to and from its spaced hexadecimal text: the value is split
 * into four 16-bit groups to write it, and read back as two 32-bit halves of eight digits each.
 */
#include "model/KeyHashText.h"

#include <QStringView>

namespace {

std::uint32_t HexHalf(QStringView digits)
{
    std::uint32_t value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const int d = u >= '0' && u <= '9'   ? u - '0'
                      : u >= 'A' && u <= 'F' ? u - 'A' + 10
                      : u >= 'a' && u <= 'f' ? u - 'a' + 10
                                             : -1;
        // One character that is not a hex digit makes the whole half 0, not just that digit.
        if (d < 0)
            return 0;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

} // namespace

QString HashToText(std::int64_t Value)
{
    const auto v = static_cast<std::uint64_t>(Value);
    return QString::asprintf("%04X %04X %04X %04X", static_cast<unsigned>(v >> 48 & 0xFFFF),
                             static_cast<unsigned>(v >> 32 & 0xFFFF), static_cast<unsigned>(v >> 16 & 0xFFFF),
                             static_cast<unsigned>(v & 0xFFFF));
}

std::int64_t TextToHash(const QString& S)
{
    if (S.size() != 19)
        return 0;
    QString digits = S;
    // Removing from the highest position first keeps the lower positions in place, so the
    // characters at 4, 9 and 14 go and 16 digits remain.
    digits.remove(14, 1).remove(9, 1).remove(4, 1);
    const std::uint64_t high = HexHalf(QStringView(digits).left(8));
    const std::uint64_t low = HexHalf(QStringView(digits).mid(8));
    return static_cast<std::int64_t>(high << 32 | low);
}
