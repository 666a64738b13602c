#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the windows of a run share: their titles, the Help key and how they keep their place.

// How a window keeps its place between showings: Restore when it is shown, Save when it is hidden or
// freed while shown. The caller binds them to the window's remembered position; either may be empty
// (the window then opens where the system puts it).
struct cWindowPlace
{
    std::function<void(QWidget*)> Restore;
    std::function<void(QWidget*)> Save;
};

// The file-name part of a profile name (after the last folder separator or drive colon).
QString ProfileFileName(const QString& profileName);

// The title of a run's window: its caption, the profile's file name and "Nerolt 7", joined with " - ".
// An empty caption (the progress and event windows) or file name is left out with its separator.
QString RunWindowTitle(const QString& caption, const QString& profileName);

// F1 in the window (and in any of its controls) calls Help.
void InstallHelpKey(QWidget* window, std::function<void()> help);

// Centres a window on the screen it is on (the primary screen before it is shown).
void CentreOnScreen(QWidget* window);
