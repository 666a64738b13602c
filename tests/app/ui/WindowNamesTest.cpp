#include "ProfileWindowTable.h"
#include "ProfileWindowsFixture.h"

#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/ui/DialogFrame.h"
#include "platform/NativePath.h"
#include "preview/ui/PreviewRunFixture.h"
#include "support/RunLogWriter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

// Every control a user can reach in the program's windows has a name a screen reader can read, and
// one that tells it apart: the caption or label that goes with it, never nothing, the same name as
// another control of the window, its hint or the value it holds at the moment. The windows are read
// as a screen reader reads them, through their accessibility tree.
namespace {

// Controls that a user acts on; their parts (a combo box's list and edit, scroll bars, headers) are
// named by the control itself.
bool IsControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTabList:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

bool IsItemRole(QAccessible::Role role)
{
    return role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Cell ||
           role == QAccessible::PageTab;
}

// What a control shows as a hint: its tool tip, the program's hint, a placeholder.
QStringList HintsOf(const QObject* object)
{
    QStringList hints;
    if (const auto* w = qobject_cast<const QWidget*>(object)) {
        hints << HintOf(w) << w->toolTip();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            hints << edit->placeholderText();
    }
    for (QString& hint : hints)
        hint = hint.trimmed();
    hints.removeAll(QString());
    return hints;
}

// Shown with the window, or on a page of a page control that the user can turn to.
bool Reachable(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        // A window of its own (a font or colour dialog kept for later) is not part of this one.
        if (p->isWindow())
            return false;
        const bool hidden =
            p->testAttribute(Qt::WA_WState_ExplicitShowHide) && p->testAttribute(Qt::WA_WState_Hidden);
        if (hidden && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    }
    return true;
}

class cTreeWalk
{
public:
    explicit cTreeWalk(QWidget* window) : Window(window) {}

    QStringList Faults;

    void Walk(QAccessibleInterface* a, int depth = 0)
    {
        if (!a || depth > 40)
            return;
        const auto* widget = qobject_cast<const QWidget*>(a->object());
        if (widget && widget != Window && !Reachable(widget, Window))
            return;
        const QAccessible::Role role = a->role();
        if (role == QAccessible::ScrollBar || role == QAccessible::ColumnHeader ||
            role == QAccessible::RowHeader)
            return;
        const QAccessible::State state = a->state();
        const bool control =
            a != Root() && (IsControlRole(role) || (state.focusable && widget && !IsItemRole(role)));
        if (control || IsItemRole(role))
            Check(a, control);
        if (role == QAccessible::SpinBox)
            CheckNumber(a);
        // The edit of an editable combo box is where a screen reader finds the focus: it reads the
        // box's name.
        if (role == QAccessible::ComboBox && state.editable)
            if (QAccessibleInterface* edit = a->focusChild();
                edit && edit->text(QAccessible::Name).trimmed().isEmpty())
                Faults << QStringLiteral("the edit of %1 unnamed").arg(a->object()->objectName());
        // A control's parts (a combo box's list, a spin box's edit) are read through the control; the
        // items of a list or a tab bar are read as its items.
        if (role == QAccessible::ComboBox || role == QAccessible::SpinBox)
            return;
        for (int i = 0; i < a->childCount(); ++i)
            Walk(a->child(i), depth + 1);
    }

    // Controls on different pages of a page control are never read together: a page's names need to
    // differ only from each other and from the window's own controls. The page, or empty for the window.
    QString PageOf(const QWidget* w) const
    {
        for (; w && w != Window; w = w->parentWidget())
            if (qobject_cast<const QStackedWidget*>(w->parentWidget()))
                return w->objectName();
        return {};
    }

    // Names that two controls of the window share.
    QStringList SharedNames() const
    {
        QStringList shared;
        for (const auto& [key, owners] : Owners) {
            QStringList all = owners;
            if (!key.first.isEmpty())
                if (const auto own = Owners.find({QString(), key.second}); own != Owners.end())
                    all += own->second;
            if (all.size() > 1)
                shared
                    << QStringLiteral("\"%1\" shared by %2").arg(key.second, all.join(QStringLiteral(", ")));
        }
        return shared;
    }

private:
    QAccessibleInterface* Root() const { return QAccessible::queryAccessibleInterface(Window); }

    // A number field reads the number it shows and a range around it, never 0 of 0 to 0.
    void CheckNumber(QAccessibleInterface* a)
    {
        bool number = false;
        const int shown = a->text(QAccessible::Value).trimmed().toInt(&number);
        if (!number)
            return; // a date or a time
        const QAccessibleValueInterface* v = a->valueInterface();
        const QString what = a->object()->objectName();
        if (!v || v->currentValue() != QVariant(shown))
            Faults << QStringLiteral("%1 shows %2 but reads %3")
                          .arg(what)
                          .arg(shown)
                          .arg(v ? v->currentValue().toString() : QStringLiteral("nothing"));
        else if (!v->minimumValue().isValid() || !v->maximumValue().isValid() ||
                 v->maximumValue().toInt() <= v->minimumValue().toInt())
            Faults << QStringLiteral("%1 reads no range").arg(what);
    }

    void Check(QAccessibleInterface* a, bool control)
    {
        const QString name = a->text(QAccessible::Name).trimmed();
        // What an edit, a number or a chosen entry holds (a list's or a tree's value is its name).
        const bool view = a->role() == QAccessible::List || a->role() == QAccessible::Tree ||
                          a->role() == QAccessible::Table;
        const QString value = view ? QString() : a->text(QAccessible::Value).trimmed();
        const QObject* object = a->object();
        const QString what =
            QStringLiteral("%1 %2 \"%3\"")
                .arg(object ? QLatin1String(object->metaObject()->className()) : QLatin1String("item"),
                     object ? object->objectName() : QString::number(int(a->role())), name);
        if (name.isEmpty() || (control && !name.front().isLetterOrNumber() && name.size() < 4)) {
            Faults << what + QStringLiteral(" unnamed");
            return;
        }
        if (!control)
            return;
        // A button that shows only a picture is named by its hint, the words it would show.
        const auto* button = qobject_cast<const QAbstractButton*>(object);
        const bool picture = button && !std::any_of(button->text().cbegin(), button->text().cend(),
                                                    [](QChar c) { return c.isLetter(); });
        if (!picture && HintsOf(object).contains(name, Qt::CaseInsensitive))
            Faults << what + QStringLiteral(" named after its hint");
        if (!value.isEmpty() && name == value)
            Faults << what + QStringLiteral(" named after its value");
        QString owner = object ? object->objectName() : QString();
        if (owner.isEmpty())
            owner = object ? QLatin1String(object->metaObject()->className()) : QStringLiteral("item");
        Owners[{PageOf(qobject_cast<const QWidget*>(object)), name.toLower()}] << owner;
    }

    QWidget* Window;
    std::map<std::pair<QString, QString>, QStringList> Owners;
};

// The controls of the window that a screen reader cannot tell: unnamed, named alike, named after a
// hint or a value.
QStringList BadlyNamed(QWidget& window)
{
    window.show();
    cTreeWalk walk(&window);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    walk.Walk(root);
    QStringList bad = walk.Faults + walk.SharedNames();
    // The window itself reads as a window or a dialog with its title, never as a plain panel.
    if (root->role() != QAccessible::Window && root->role() != QAccessible::Dialog)
        bad << QStringLiteral("the window reads as role %1").arg(int(root->role()));
    if (root->text(QAccessible::Name).trimmed().isEmpty())
        bad << QStringLiteral("the window has no name");
    window.hide();
    return bad;
}

class WindowNames : public ProfileWindows
{
protected:
    WindowNames() : ProfileWindows(QStringLiteral("Data/Mail")) {}
    void SetUp() override
    {
        ProfileWindows::SetUp();
        Parameters.DestDirectory = QStringLiteral("\\Data\\");
        Parameters.Scheduleds.AddObject(QString(), qint64(0x7C00021A));
    }
    void TearDown() override
    {
        Candidates.reset();
        Folders.reset();
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.Scheduleds.Clear();
        Parameters.InitProfile();
    }
};

TEST_F(WindowNames, EveryControlOfEveryWindowIsNamedAfterItsLabel)
{
    const QString log = FromNativePath(Tree.Path(QStringLiteral("Run.log")));
    WriteRunLog(log, 2, 2);
    SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup.nrp"));
    Candidates->Add(std::make_unique<cCandidate>(0, QStringLiteral("alpha"), QStringLiteral(".txt"),
                                                 PreviewSide(100), PreviewSide(90), cfForward | cfContents));
    Candidates->Add(std::make_unique<cCandidate>(1, QStringLiteral("alpha"), QStringLiteral(".txt"),
                                                 PreviewSide(100), cFileInfo(), cfForward | cfContents));
    SortCandidates();
    BuildFolders();
    ProfileWindowTable windows(log);
    for (const ProfileWindowRow& w : windows.Rows()) {
        if (!w.NamesChecked)
            continue;
        const std::unique_ptr<QWidget> window = w.Open();
        EXPECT_EQ(BadlyNamed(*window), QStringList()) << w.Window;
    }
}

} // namespace
