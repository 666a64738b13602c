#include "platform/NativeName.h"

#include <algorithm>

namespace {

// The characters a model name cannot hold; "/" is among them for completeness only.
bool IsReservedChar(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool IsTrailingChar(char16_t c)
{
    return c == u'.' || c == u' ';
}

bool IsMappedTrailingChar(char16_t c)
{
    return c == MappedCharBase + u'.' || c == MappedCharBase + u' ';
}

bool IsPrivateRange(char16_t c)
{
    return c >= MappedCharBase && c <= MappedCharBase + 0xFF;
}

} // namespace

QString NativeNameToModel(QStringView nativeName, bool* exact)
{
    qsizetype keep = nativeName.size();
    while (keep > 0 && IsTrailingChar(nativeName[keep - 1].unicode()))
        --keep;
    bool hasPrivate = false;
    QString model;
    model.reserve(nativeName.size());
    for (qsizetype i = 0; i < nativeName.size(); ++i) {
        const char16_t c = nativeName[i].unicode();
        hasPrivate = hasPrivate || IsPrivateRange(c);
        const bool map = i >= keep || IsReservedChar(c);
        model.append(QChar(map ? char16_t(MappedCharBase + c) : c));
    }
    if (exact)
        *exact = !hasPrivate || ModelNameToNative(model) == nativeName;
    return model;
}

QString ModelNameToNative(QStringView modelName)
{
    // Most names hold no private character and end in neither a dot nor a blank: they stay as they are.
    if (!modelName.isEmpty() && !IsTrailingChar(modelName.back().unicode()) &&
        std::none_of(modelName.begin(), modelName.end(), [](QChar c) { return IsPrivateRange(c.unicode()); }))
        return modelName.toString();
    qsizetype end = modelName.size();
    while (end > 0 && IsTrailingChar(modelName[end - 1].unicode()))
        --end;
    qsizetype run = end;
    while (run > 0 && IsMappedTrailingChar(modelName[run - 1].unicode()))
        --run;
    QString native;
    native.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = modelName[i].unicode();
        const bool unmap = i >= run || (IsPrivateRange(c) && c != MappedCharBase + u'/' &&
                                        IsReservedChar(char16_t(c - MappedCharBase)));
        native.append(QChar(unmap ? char16_t(c - MappedCharBase) : c));
    }
    return native;
}

QString UsableNativeName(QStringView modelName)
{
    if (modelName.contains(u'\\') || modelName.contains(u'/') || modelName.contains(QChar(0)))
        return {};
    QString native = ModelNameToNative(modelName);
    if (native == u"." || native == u"..")
        return {};
    return native;
}

bool IsUsableModelName(QStringView modelName)
{
    return !UsableNativeName(modelName).isEmpty();
}
