#pragma once

#include <QAbstractButton>
#include <QPixmap>

// An image button with two pictures: pressing the mouse button on it shows PicturePressed, releasing it
// shows PictureUnpressed, and a click still reaches the click handler. The run control keeps the Go
// button's pressed picture up for the duration of a run.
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

    QSize sizeHint() const override { return FPictureUnpressed.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap FPictureUnpressed;
    QPixmap FPicturePressed;
    QPixmap FPicture;
};
