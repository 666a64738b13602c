#pragma once

#include "config/Options.h"
#include "model/Global.h"

#include <gtest/gtest.h>

#include <memory>

// Shared by the tests of the option binding and of the options dialog.

// A field's value as text, so that fields of any type compare alike.
inline QString FieldText(const cFieldPtr& field)
{
    if (auto b = std::get_if<bool*>(&field))
        return **b ? QStringLiteral("true") : QStringLiteral("false");
    if (auto i = std::get_if<qint32*>(&field))
        return QString::number(**i);
    if (auto i = std::get_if<qint64*>(&field))
        return QString::number(**i);
    if (auto s = std::get_if<QString*>(&field))
        return **s;
    return QString::number(OrdinalOf(field));
}

// A fresh object with the option defaults of an empty settings file.
inline std::unique_ptr<cParameters> DefaultOptions()
{
    auto p = std::make_unique<cParameters>();
    p->ReadIni(imOptions);
    return p;
}

// Sets every bound field to a value other than its default; numbers grow with the row so that the
// size range stays in order.
inline void ChangeEveryBoundField(cParameters& p, cParameters& defaults)
{
    int row = 0;
    for (const cOptionBinding& b : OptionBindings()) {
        ++row;
        if (!b.Field)
            continue;
        const cFieldPtr f = b.Field(p);
        switch (b.Encoding) {
        case cBind::Check:
            *std::get<bool*>(f) = !*std::get<bool*>(f);
            break;
        case cBind::Radio:
            if (FieldText(b.Field(defaults)) != QString::number(b.Value) &&
                FieldText(b.Field(defaults)) != (b.Value ? "true" : "false")) {
                if (auto bp = std::get_if<bool*>(&f))
                    **bp = b.Value != 0;
                else if (auto ip = std::get_if<qint32*>(&f))
                    **ip = b.Value;
                else
                    StoreOrdinal(f, b.Value, AnyOrdinal);
            }
            break;
        case cBind::ComboIndex:
            *std::get<qint32*>(f) = static_cast<qint32>(b.Items.size()) - 1;
            break;
        case cBind::ComboOrdinal:
            StoreOrdinal(f, b.Items.back().Ordinal, AnyOrdinal);
            break;
        case cBind::Number:
        case cBind::SlowDown:
            *std::get<qint32*>(f) = b.Value + 1 + row % 40; // fits the field's digits
            break;
        case cBind::Text:
        case cBind::AppList:
            *std::get<QString*>(f) = QStringLiteral("%s%\\File ") + b.Name;
            break;
        case cBind::ShowKey:
            *std::get<bool*>(f) = !*std::get<bool*>(f);
            break;
        case cBind::Hash:
            *std::get<qint64*>(f) = 0x0123456789ABCDEF;
            break;
        default:
            break;
        }
    }
    p.Attributes = 1 | 2 | 4;
    p.AgeMode = amAbsolute | AgeModeInvert;
    p.AbsoluteAge = 45000;
    p.TouchSrc = true;
    p.TouchDest = false;
    p.PathOffset = QStringLiteral("\\Data\\Sub");
    p.MidnightHours = 5;
}

// Every bound field of Actual equals that of Expected (the touch pair included).
inline void ExpectBoundFieldsEqual(cParameters& actual, cParameters& expected)
{
    for (const cOptionBinding& b : OptionBindings()) {
        if (b.Field) {
            EXPECT_EQ(FieldText(b.Field(actual)), FieldText(b.Field(expected))) << b.Name;
        }
    }
    EXPECT_EQ(actual.TouchSrc, expected.TouchSrc);
    EXPECT_EQ(actual.TouchDest, expected.TouchDest);
}
