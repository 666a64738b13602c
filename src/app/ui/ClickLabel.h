#pragma once

#include <QLabel>

// A label (text or picture) that reports a click of the left mouse button, as the main window's
// section arrows, automation switches and listed files need. Tag is the row it belongs to.
class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr, int tag = 0);

    int Tag = 0;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Pressed = false;
};
