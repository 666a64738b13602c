/*
 * Small conversions behind the log settings dialogs. Field texts become stored numbers, falling
 * back to defaults. Stored viewer and SMTP choices map to the dialogs' indexes and back. The
 * viewer's command line is built here, and a check finds which field holds wide characters after
 * expansion. Each function stands alone.
 */
#include "app/LogSettings.h"

#include "engine/streams/Key.h"
#include "model/ExternalPrograms.h"
#include "model/Messages.h"
#include "model/Variables.h"

#include <algorithm>

namespace {
const QString LogFileVariable = QStringLiteral("%LOGFILE%");
}

void RemoveLogFileVariable(QString& text, int& caret)
{
    const int length = int(LogFileVariable.size());
    // Searching from the start after each removal catches a variable that a removal joins:
    // "%LOG%LOGFILE%FILE%" leaves "%LOGFILE%", which the next pass removes.
    for (qsizetype at = text.indexOf(LogFileVariable); at >= 0; at = text.indexOf(LogFileVariable)) {
        text.remove(at, length);
        // A caret behind the removed text moves back by its nine characters, and one inside it
        // goes to where it began: caret 12 in "ab%LOGFILE%c" becomes 3.
        if (caret >= at + length)
            caret -= length;
        else if (caret > at)
            caret = int(at);
    }
    caret = std::clamp(caret, 0, int(text.size()));
}

QStringList LimitUnitWords(bool singular)
{
    if (singular)
        return {QStringLiteral("run"), QStringLiteral("MB"), QStringLiteral("day")};
    return {QStringLiteral("runs"), QStringLiteral("MB"), QStringLiteral("days")};
}

int NumberOr(const QString& text, int otherwise)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : otherwise;
}

int LimitValueOf(const QString& text)
{
    return std::max(1, NumberOr(text, 1));
}

int AbridgeValueOf(const QString& text)
{
    // An empty or non-numeric text reads as 0 and is stored as 30; "45" stays 45.
    return std::max(30, NumberOr(text, 0));
}

int ViewerRadioOf(int viewer)
{
    switch (viewer) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

int ViewerOfRadio(int radio)
{
    // The inverse of ViewerRadioOf: radio 2 gives viewer 3, and an index outside 0..3 gives 0.
    static const int viewers[] = {0, 1, 3, 4};
    return radio >= 0 && radio < 4 ? viewers[radio] : 0;
}

cCommandLine ViewerCommand(const QString& other, const QString& logFile, const QString& switches)
{
    cCommandLine c;
    c.Program = ExpandVariables(other);
    c.Arguments << NativeFileName(logFile);
    for (const QString& argument : SplitParameters(switches))
        c.Arguments << ExpandVariables(argument);
    return c;
}

int PortOfText(const QString& text)
{
    const int port = NumberOr(text, 0);
    return port >= 1 && port <= 65535 ? port : 465;
}

int TlsIndexOf(int tls)
{
    return tls >= 0 && tls <= 2 ? tls : 1;
}

int AuthIndexOf(int auth)
{
    return auth >= 0 && auth <= 8 ? auth : 2;
}

QStringList AuthNames()
{
    return {QStringLiteral("None"),  QStringLiteral("Plain"),       QStringLiteral("Login"),
            QStringLiteral("CramMD5"), QStringLiteral("CramSHA1"), QStringLiteral("NTLM"),
            QStringLiteral("Auto-select"), QStringLiteral("XOAuth2"), QStringLiteral("OAuthBearer")};
}

int FirstWideField(const QStringList& texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (HasWideChars(ExpandVariables(texts[i])))
            return int(i);
    return -1;
}
