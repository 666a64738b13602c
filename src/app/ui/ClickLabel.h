#pragma once

#include <QLabel>

#include <optional>

// A label (text or picture) that reports a click of the left mouse button, as the main window's
// section arrows, automation switches and listed files need. Tag is the row it belongs to.
//
// A label given the focus policy of a control (SetKeyboardControl) takes the focus with Tab, shows it
// with a frame, reports Space and Enter as a click and is a button to screen readers.
class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr, int tag = 0);

    int Tag = 0;
    // For a label that opens and closes a section: whether the section is open; none for other labels.
    std::optional<bool> Expanded;
    // For a label that switches a setting on and off: whether it is on; none for other labels.
    std::optional<bool> Checked;
    // Makes the label a switch showing On, and tells screen readers when that changes.
    void SetChecked(bool on);

    // Lets the label take the focus and act on Space and Enter.
    void SetKeyboardControl();
    bool IsKeyboardControl() const { return focusPolicy() & Qt::TabFocus; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Pressed = false;
};
