#include "model/Veil.h"

#include <cstdint>

namespace {
// The shift of the unit at position i (from 1): a second-degree polynomial in 32-bit arithmetic.
// The modulus covers every 16-bit unit, so that every text comes back unchanged.
constexpr std::int32_t CoefficientA = 97;
constexpr std::int32_t CoefficientB = 1301;
constexpr std::int32_t CoefficientC = 7919;
constexpr std::int32_t Addend = 40503;
constexpr std::int64_t Modulus = 65536;

std::int64_t Shift(std::int32_t i)
{
    // Unsigned arithmetic wraps like the 32-bit signed evaluation it stands for, without its
    // undefined overflow.
    const auto u = static_cast<std::uint32_t>(i);
    const std::uint32_t value = static_cast<std::uint32_t>(CoefficientA) * u * u +
                                static_cast<std::uint32_t>(CoefficientB) * u +
                                static_cast<std::uint32_t>(CoefficientC) + static_cast<std::uint32_t>(Addend);
    return static_cast<std::int64_t>(static_cast<std::int32_t>(value));
}
} // namespace

QString ScramblePassword(const QString& s, bool backward)
{
    QString result(s.size(), Qt::Uninitialized);
    for (qsizetype k = 0; k < s.size(); ++k) {
        const std::int64_t unit = s[k].unicode();
        const std::int64_t shift = Shift(static_cast<std::int32_t>(k + 1));
        std::int64_t value = backward ? unit - shift : unit + shift;
        value %= Modulus;
        if (value < 0)
            value += Modulus;
        result[k] = QChar(static_cast<char16_t>(value));
    }
    return result;
}

QString EncodeDigits5(const QString& s, bool decode)
{
    QString result;
    if (!decode) {
        result.reserve(s.size() * 5);
        for (const QChar c : s)
            result += QStringLiteral("%1").arg(c.unicode(), 5, 10, QLatin1Char('0'));
        return result;
    }
    const qsizetype groups = s.size() / 5;
    result.reserve(groups);
    for (qsizetype g = 0; g < groups; ++g) {
        bool ok = false;
        const int value = s.mid(g * 5, 5).toInt(&ok, 10);
        result += QChar(static_cast<char16_t>(ok && value >= 0 ? value & 0xFFFF : 0));
    }
    return result;
}

QString Veil(const QString& s)
{
    return EncodeDigits5(ScramblePassword(s, false), false);
}

QString Unveil(const QString& s)
{
    return ScramblePassword(EncodeDigits5(s, true), true);
}
