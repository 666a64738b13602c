#pragma once

#include "engine/ui/RunWindow.h"
#include "model/HelpTopics.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class QTextEdit;

// A run event window: shows the message file a profile names when a run starts or ends (rich text
// formatted, any other file as plain text) and stays open without blocking until the next run.
class TRunEventWnd : public QWidget
{
    Q_OBJECT
public:
    // Place: the window's remembered placement; CentredSize: its width and height, used instead when the
    // window is to be centred.
    TRunEventWnd(const QString& profileName, const cWindowPlace& place, QSize centredSize,
                 QWidget* owner = nullptr);

    QTextEdit* MessageMmo;
    bool Centered = false;
    // The message file, a native path with its variables already expanded.
    QString FileName;
    const QString MyHelpContext = htEvents;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadMessage();

    cWindowPlace Place;
    QSize CentredSize;
};

// The two windows; each is cleared when its window is freed.
extern QPointer<TRunEventWnd> RunStartedWnd;
extern QPointer<TRunEventWnd> RunFinishedWnd;

// How a run event window is made: the title's profile, its place, and the window that owns it.
struct cRunEventSetup
{
    QString ProfileName;
    cWindowPlace Place;
    QSize CentredSize;
    QWidget* Owner = nullptr;
};

// Frees Other (when given) and Wnd, then shows a new window in Wnd with the message file. Used with Wnd =
// RunStartedWnd when a run starts and with Other = RunStartedWnd, Wnd = RunFinishedWnd when it ends. A
// failure is reported under "RUN EVENT" and leaves no window.
void ShowRunEventWindow(bool centered, const QString& fileName, QPointer<TRunEventWnd>* other,
                        QPointer<TRunEventWnd>& wnd, const cRunEventSetup& setup);

// Frees both windows (before the next run starts).
void ReleaseRunEventWindows();
