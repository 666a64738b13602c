/*
 * Provides what the windows of a run share: titles built from the profile name, the F1 Help key,
 * centring, and the cRunWindowSettings built from the global Parameters. PlaceOf maps each
 * cRunWindow to restore and save functions on that window's record in Parameters. The hooks live
 * in a function-local static that SetRunWindowHooks replaces, so they must be installed before
 * RunWindowSettings copies them.
 */
#include "engine/ui/RunWindow.h"

#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/Variables.h"
#include "model/ui/WindowPos.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QWidget>

#include <algorithm>

QString ProfileFileName(const QString& profileName)
{
    // Takes the last backslash, slash or colon; with none, cut stays -1 and the whole name is
    // kept. "C:\p\a.prf" gives "a.prf" and "C:b.prf" gives "b.prf".
    qsizetype cut = -1;
    for (QChar c : {QChar('\\'), QChar('/'), QChar(':')})
        cut = std::max(cut, profileName.lastIndexOf(c));
    return profileName.mid(cut + 1);
}

QString RunWindowTitle(const QString& caption, const QString& profileName)
{
    QStringList parts;
    if (!caption.isEmpty())
        parts << caption;
    const QString file = ProfileFileName(profileName);
    if (!file.isEmpty())
        parts << DisplayName(file);
    // The program name always ends the title, even when the other parts are empty.
    parts << QStringLiteral("Nerolt 7");
    return parts.join(QStringLiteral(" - "));
}

void InstallHelpKey(QWidget* window, std::function<void()> help)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    // The window context makes F1 work wherever the focus is inside the window.
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, std::move(help));
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // Centres the frame, decorations included, in the usable area: for an area at x 0 that is 1920
    // wide and an 800-wide frame, x is 560.
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

namespace {
cRunWindowHooks& Hooks()
{
    static cRunWindowHooks hooks;
    return hooks;
}

cWindowPlace PlaceOf(cRunWindow window)
{
    struct cRecord
    {
        cWindowPos cParameters::*Pos;
        bool Placement;
    };
    // Indexed by int(window), so the order must match cRunWindow. Only the two run event windows
    // keep their whole placement.
    static const cRecord Records[] = {
        {&cParameters::CopyPos, false},
        {&cParameters::InterruptionPos, false},
        {&cParameters::RunStartedPos, true},
        {&cParameters::RunFinishedPos, true},
        {&cParameters::DoubleModificationsPos, false},
        {&cParameters::SizeDifferencesPos, false},
    };
    const cRecord r = Records[int(window)];
    // The functions capture only the record and read Parameters when called, so they use the
    // settings as they are at that moment.
    return {[r](QWidget* w) { RestoreWindowPos(w, Parameters.*r.Pos, r.Placement); },
            [r](QWidget* w) { SaveWindowPos(w, Parameters.*r.Pos, r.Placement); }};
}

QSize SizeOf(const cWindowPos& pos)
{
    return QSize(pos.Right - pos.Left, pos.Bottom - pos.Top);
}
} // namespace

void SetRunWindowHooks(const cRunWindowHooks& hooks)
{
    Hooks() = hooks;
}

cRunWindowSettings RunWindowSettings()
{
    cRunWindowSettings s;
    s.ProfileName = Parameters.ProfileName;
    // Pointers, so that a window reads the live totals rather than a copy.
    s.TransferSize = &Parameters.TransferSize;
    s.DoneSize = &Parameters.DoneSize;
    s.ShowTwo = Parameters.Programm.pShowTwo;
    s.Options = MessageOptionsOf(Parameters);
    s.Variables = {ExpandVariables, HasVariable, ShowVariableValue};
    s.ViewLog = Hooks().ViewLog;
    s.Place = PlaceOf;
    s.RunStartedSize = SizeOf(Parameters.RunStartedPos);
    s.RunFinishedSize = SizeOf(Parameters.RunFinishedPos);
    return s;
}
