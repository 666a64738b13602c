#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QPainter;

// An image button with two pictures: pressing the mouse button on it shows PicturePressed, releasing it
// shows PictureUnpressed, and a click still reaches the click handler. The run control keeps the Go
// button's pressed picture up for the duration of a run.
//
// It takes the focus with Tab and shows it with a frame; Space and Enter press it as a click does.
class TSimpleImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TSimpleImageButton(QWidget* parent = nullptr);

    void SetPictureUnpressed(const QPixmap& picture);
    void SetPicturePressed(const QPixmap& picture);
    const QPixmap& PictureUnpressed() const { return FPictureUnpressed; }
    const QPixmap& PicturePressed() const { return FPicturePressed; }
    // The picture shown now.
    const QPixmap& Picture() const { return FPicture; }
    // Shows the pressed (true) or the unpressed picture until the next press or release.
    void ShowPressed(bool pressed);
    // Whether the last click came from the keyboard (a menu it opens then shows its first item).
    bool ClickedByKey() const { return FClickedByKey; }

    QSize sizeHint() const override { return FPictureUnpressed.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QPixmap FPictureUnpressed;
    QPixmap FPicturePressed;
    QPixmap FPicture;
    bool FClickedByKey = false;
};

// Draws the frame that shows the keyboard focus on the main window's dark background: a white dotted
// line over a black one, so that it shows on light and dark pictures alike.
void DrawFocusFrame(QPainter& painter, const QRect& rect);
