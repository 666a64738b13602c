#include "model/ui/ScreenFit.h"
#include "model/ui/DialogButtons.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A widget that asks for a given size and can be made as small as 50x50.
class cSized : public QWidget
{
public:
    explicit cSized(QSize hint, QWidget* parent = nullptr) : QWidget(parent), Hint(hint) {}
    QSize sizeHint() const override { return Hint; }
    QSize minimumSizeHint() const override { return {50, 50}; }
    QSize Hint;
};

QSize ScreenSize()
{
    return QGuiApplication::primaryScreen()->availableGeometry().size();
}

bool Within(QSize size, QSize room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// The program fits every window it shows; so do these tests.
class ScreenFit : public ::testing::Test
{
protected:
    void SetUp() override { Fitting.reset(InstallScreenFitting(*qApp)); }
    void TearDown() override { Fitting.reset(); }
    std::unique_ptr<QObject> Fitting;
};

} // namespace

// A window asking for more than the screen, by its minimum, its layout or its program, gets the screen.
TEST_F(ScreenFit, AWindowIsNeverLargerThanItsScreen)
{
    const QSize huge = ScreenSize() * 2;
    const struct
    {
        const char* Case;
        void (*Ask)(QDialog&, QSize);
    } cases[] = {
        {"minimum", [](QDialog& d, QSize s) { d.setMinimumSize(s); }},
        {"size", [](QDialog& d, QSize s) { d.resize(s); }},
        {"size later", [](QDialog& d, QSize s) {
             d.show();
             d.resize(s);
         }},
    };
    for (const auto& c : cases) {
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(new cSized({100, 100}));
        c.Ask(dlg, huge);
        dlg.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Within(dlg.minimumSize(), ClientRoom(&dlg))) << c.Case;
        EXPECT_TRUE(Within(dlg.size(), ClientRoom(&dlg))) << c.Case;
        EXPECT_GT(dlg.width(), ScreenSize().width() * 9 / 10) << c.Case;
    }
}

// Where the screen has room, a window opens at the size its layout asks for, not cut to two thirds of
// the screen; the page that would scroll asks for its whole content.
TEST_F(ScreenFit, AWindowOpensAtTheSizeItsPagesAskForWhereTheScreenHasRoom)
{
    const QSize wanted = ScreenSize() * 8 / 10;
    QDialog dlg;
    auto* page = new QWidget(&dlg);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(new cSized(wanted));
    ScrollWhenSmall(page);
    auto* layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.size(), wanted);
    EXPECT_LT(dlg.minimumSize().height(), wanted.height() / 2);
}

// A page too low for its fields scrolls: Tab reaches every field in the order they stand, and the one
// with the focus is in sight; the scroll area itself takes no focus.
TEST_F(ScreenFit, TabOnAPageThatScrollsKeepsTheFocusedFieldInSight)
{
    QDialog dlg;
    auto* page = new QWidget(&dlg);
    auto* pageLayout = new QVBoxLayout(page);
    QList<QLineEdit*> fields;
    for (int i = 0; i < 20; ++i) {
        fields << new QLineEdit(page);
        fields.back()->setObjectName(QStringLiteral("Field%1").arg(i));
        pageLayout->addWidget(fields.back());
    }
    cScrollPage* area = ScrollWhenSmall(page);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(page);
    layout->addWidget(ok);
    ChainTabOrderByLayout(&dlg);
    dlg.resize(300, 200);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(ControlsInLayoutOrder(&dlg).size(), 21);
    fields.front()->setFocus();
    for (int i = 1; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), fields[i]);
        const QRect shown = area->viewport()->rect();
        const QRect field(fields[i]->mapTo(area->viewport(), QPoint(0, 0)), fields[i]->size());
        EXPECT_TRUE(shown.contains(field)) << i;
    }
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(ok->isVisible());
}
