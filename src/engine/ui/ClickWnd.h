#pragma once

#include <QPointer>
#include <QWidget>

// The click catcher of a run: an invisible widget laid over the main window's Go button while a run is
// in progress, so that a click there, or Esc in the main window, cancels the run (sets `Canceled`).
//
// It is a child of the main window rather than a window of its own, so that it works alike on every
// window system (on Wayland a program cannot place a window of its own over another). The main window
// is disabled during a run, so the catcher hears its input through event filters, which see events
// before a disabled widget drops them.
class TClickWnd : public QWidget
{
    Q_OBJECT
public:
    // Lays the catcher over GoBtn and shows it.
    explicit TClickWnd(QWidget* goBtn);
    ~TClickWnd() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

private:
    void FollowGoButton();

    QPointer<QWidget> GoBtn;
    QPointer<QWidget> MainForm;
};
