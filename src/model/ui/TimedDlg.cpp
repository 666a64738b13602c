#include "model/ui/TimedDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}
} // namespace

TTimedDlg::TTimedDlg(QWidget* mainForm, int startCount, int intervalMs)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), MainForm(mainForm)
{
    setObjectName(QStringLiteral("TimedDlg"));
    setWindowTitle(QStringLiteral("Nerolt 7"));
    setFixedSize(768, 124);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    Line1Lbl = MakeLabel(this, "Line1Lbl", {16, 20, 252, 15});
    Line2Lbl = MakeLabel(this, "Line2Lbl", {276, 20, 476, 15});
    QFont bold = Line2Lbl->font();
    bold.setBold(true);
    Line2Lbl->setFont(bold);
    Line3Lbl = MakeLabel(this, "Line3Lbl", {16, 44, 736, 30});
    Line3Lbl->setWordWrap(true);
    CountLbl = MakeLabel(this, "CountLbl", {299, 91, 32, 15});
    CountLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(339, 84, 89, 27);
    CancelBtn->setDefault(true);
    CancelBtn->setFocus();
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    Count = startCount;
    CountLbl->setText(QString::number(Count));
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(intervalMs);
    connect(Timer, &QTimer::timeout, this, &TTimedDlg::TimerTimer);
    Timer->start();

    if (MainForm) {
        mfe = MainForm->isEnabled();
        MainForm->setEnabled(false);
    }
}

TTimedDlg::~TTimedDlg()
{
    if (MainForm)
        MainForm->setEnabled(mfe);
}

void TTimedDlg::TimerTimer()
{
    --Count;
    CountLbl->setText(QString::number(Count));
    if (Count <= 0) {
        Timer->stop();
        reject();
    }
}

void TTimedDlg::SetLine3(const QString& text)
{
    QString lines = text;
    lines.replace(u'\r', u'\n');
    Line3Lbl->setText(lines);
    const int grow = Line3Lbl->heightForWidth(Line3Lbl->width()) - Line3Lbl->height();
    if (grow <= 0)
        return;
    Line3Lbl->resize(Line3Lbl->width(), Line3Lbl->height() + grow);
    for (QWidget* below : {static_cast<QWidget*>(CountLbl), static_cast<QWidget*>(CancelBtn)})
        below->move(below->x(), below->y() + grow);
    setFixedSize(width(), height() + grow);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
