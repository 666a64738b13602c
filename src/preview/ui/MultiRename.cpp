/*
 * Dialog showing file pairs for renaming: a fixed-height list of rows that do not match
 * unambiguously, a stretching list of pairs that do, and a button panel. Fill keeps a copy of the
 * data and appends one item per row, storing the row's index into that copy under Qt::UserRole of
 * column 0. RemoveBtnClick deletes selected items from MatchLvw only, and KeptMatches maps the
 * items left back through their stored indices. CurrentLvw records the list last used (selection,
 * focus, mouse press, double-click), and OpenBtnClick opens the files of that list's selected
 * rows. The window position is restored on show and saved on hide.
 */
#include "preview/ui/MultiRename.h"

#include "engine/ui/Controls.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/ui/WindowPos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// n of 1 gives the singular sentence unchanged; otherwise n is put in front, e.g. 3 gives "These 3
// pairs match unambiguously:" and 0 gives "These 0 files don't match unambiguously:".
QString Plural(int n, const char* one, const char* many)
{
    return n == 1 ? QLatin1String(one) : QStringLiteral("These %1 %2").arg(n).arg(QLatin1String(many));
}
} // namespace

TMultiRenameDlg::TMultiRenameDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Multiple Renaming"), htList)
{
    setWindowTitle(QStringLiteral("Multiple Renaming - ") + ListBoxCaption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    // Sizes are scaled from 96 dpi; at 144 dpi the scale is 1.5 and the minimum size 1200 x 900.
    const qreal scale = logicalDpiX() / 96.0;
    setMinimumSize(int(800 * scale), int(600 * scale));

    auto* root = new QVBoxLayout(this);
    MismatchPnl = new QWidget(this);
    MismatchPnl->setObjectName(QStringLiteral("MismatchPnl"));
    // With this height fixed, extra window height goes to MatchPnl, which gets stretch 1 below.
    MismatchPnl->setFixedHeight(int(172 * scale));
    auto* top = new QVBoxLayout(MismatchPnl);
    top->setContentsMargins(0, 0, 0, 0);
    MismatchLbl = MakeLabel(MismatchPnl, "MismatchLbl", QStringLiteral("These files don't match unambiguously:"));
    MismatchLvw = MakeList(MismatchPnl, "MismatchLvw", QStringLiteral("Double-click to open a file"));
    top->addWidget(MismatchLbl);
    top->addWidget(MismatchLvw);

    MatchPnl = new QWidget(this);
    MatchPnl->setObjectName(QStringLiteral("MatchPnl"));
    auto* middle = new QVBoxLayout(MatchPnl);
    middle->setContentsMargins(0, 0, 0, 0);
    MatchLbl = MakeLabel(MatchPnl, "MatchLbl", QStringLiteral("These pairs match unambiguously:"));
    MatchLvw = MakeList(MatchPnl, "MatchLvw", QStringLiteral("Double-click to open a pair"));
    middle->addWidget(MatchLbl);
    middle->addWidget(MatchLvw);

    ButtonPnl = new QWidget(this);
    ButtonPnl->setObjectName(QStringLiteral("ButtonPnl"));
    ButtonPnl->setMinimumHeight(int(80 * scale));
    auto* bottom = new QGridLayout(ButtonPnl);
    If1Lbl = MakeLabel(ButtonPnl, "If1Lbl", QStringLiteral("If you press OK, the pairs will be renamed."));
    If2Lbl = MakeLabel(ButtonPnl, "If2Lbl", QStringLiteral("The SOURCE will get the names from the DESTINATION."));
    If3Lbl = MakeLabel(ButtonPnl, "If3Lbl", QStringLiteral("The DESTINATION will get the names from the SOURCE."));
    OpenBtn = MakeButton(ButtonPnl, "OpenBtn", QStringLiteral("Open"));
    RemoveBtn = MakeButton(ButtonPnl, "RemoveBtn", QStringLiteral("Remove from pairs"));
    // Both buttons stay disabled until ListClicked sees a selection.
    OpenBtn->setEnabled(false);
    RemoveBtn->setEnabled(false);
    auto* left = new QHBoxLayout;
    left->addWidget(OpenBtn);
    left->addWidget(RemoveBtn);
    left->addStretch(1);
    // A window too narrow for both sentences side by side (a small screen, a large scale) shows them
    // on two lines each rather than cut.
    for (QLabel* l : {If1Lbl, If2Lbl, If3Lbl}) {
        l->setWordWrap(true);
        l->setAlignment((l == If1Lbl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    bottom->addWidget(If1Lbl, 0, 0);
    bottom->addLayout(left, 1, 0);
    // If2Lbl and If3Lbl share cell (0,1); Fill shows exactly one of them, depending on which side
    // gets the names.
    bottom->addWidget(If2Lbl, 0, 1);
    bottom->addWidget(If3Lbl, 0, 1);
    const cOkCancelHelp buttons = MakeOkCancelHelp(ButtonPnl);
    OKBtn = buttons.OKBtn, CancelBtn = buttons.CancelBtn, HelpBtn = buttons.HelpBtn;
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TDialogFrame::ShowHelp);
    bottom->addLayout(buttons.Row, 1, 1);
    root->addWidget(MismatchPnl);
    root->addWidget(MatchPnl, 1);
    root->addWidget(ButtonPnl);

    connect(OpenBtn, &QPushButton::clicked, this, &TMultiRenameDlg::OpenBtnClick);
    connect(RemoveBtn, &QPushButton::clicked, this, &TMultiRenameDlg::RemoveBtnClick);
    setTabOrder(MismatchLvw, MatchLvw);
    setTabOrder(MatchLvw, OpenBtn);
    setTabOrder(OpenBtn, RemoveBtn);
    setTabOrder(RemoveBtn, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
}

// Sorting and header clicks are off, so the items keep the order Fill gave them. Filters go on
// both the list and its viewport, because mouse presses reach the viewport while focus and keys
// reach the list.
QTreeWidget* TMultiRenameDlg::MakeList(QWidget* panel, const char* name, const QString& hint)
{
    auto* l = new QTreeWidget(panel);
    l->setObjectName(QLatin1String(name));
    l->setColumnCount(2);
    l->setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Destination")});
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSortingEnabled(false);
    l->header()->setSectionsClickable(false);
    // FitColumns sets both column widths, so the last section must not stretch on its own.
    l->header()->setStretchLastSection(false);
    l->setToolTip(hint);
    l->installEventFilter(this);
    l->viewport()->installEventFilter(this);
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this, l] { ListClicked(l); });
    // A double-click opens every selected row of the list, not just the one clicked.
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this, l] {
        CurrentLvw = l;
        OpenBtnClick();
    });
    return l;
}

void TMultiRenameDlg::Fill(const cMultiRenameData& data)
{
    // The copy keeps the indices stored on the items valid for KeptMatches and OpenBtnClick.
    Data = data;
    If2Lbl->setVisible(data.SourceGetsNames);
    If3Lbl->setVisible(!data.SourceGetsNames);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    auto fill = [&](QTreeWidget* list, const std::vector<cMultiRenameRow>& rows, bool greyed) {
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            auto* item = new QTreeWidgetItem({rows[i].Source, rows[i].Destination});
            item->setData(0, Qt::UserRole, int(i));
            // The names about to disappear are grey.
            if (greyed)
                item->setForeground(data.SourceGetsNames ? 0 : 1, grey);
            items << item;
        }
        // Painting is paused while the whole batch is added.
        list->setUpdatesEnabled(false);
        list->addTopLevelItems(items);
        list->setUpdatesEnabled(true);
    };
    fill(MismatchLvw, data.Mismatches, false);
    fill(MatchLvw, data.Matches, true);
    SetMismatchLbl();
    SetMatchLbl();
}

std::vector<cMultiRenameRow> TMultiRenameDlg::KeptMatches() const
{
    std::vector<cMultiRenameRow> kept;
    for (int i = 0; i < MatchLvw->topLevelItemCount(); ++i)
        kept.push_back(Data.Matches[size_t(MatchLvw->topLevelItem(i)->data(0, Qt::UserRole).toInt())]);
    return kept;
}

void TMultiRenameDlg::SetMismatchLbl()
{
    MismatchLbl->setText(Plural(MismatchLvw->topLevelItemCount(), "This file doesn't match unambiguously:",
                                "files don't match unambiguously:"));
}

void TMultiRenameDlg::SetMatchLbl()
{
    MatchLbl->setText(
        Plural(MatchLvw->topLevelItemCount(), "This pair matches unambiguously:", "pairs match unambiguously:"));
}

void TMultiRenameDlg::ListClicked(QTreeWidget* list)
{
    CurrentLvw = list;
    const bool any = !list->selectedItems().isEmpty();
    OpenBtn->setEnabled(any);
    // RemoveBtn keeps its state when the mismatch list is used; RemoveBtnClick always works on
    // MatchLvw's own selection.
    if (list == MatchLvw)
        RemoveBtn->setEnabled(any);
}

void TMultiRenameDlg::RemoveBtnClick()
{
    MatchLvw->setUpdatesEnabled(false);
    // Going from the last item back, a take does not shift the items still to be checked; each
    // taken item is deleted here.
    for (int i = MatchLvw->topLevelItemCount() - 1; i >= 0; --i)
        if (MatchLvw->topLevelItem(i)->isSelected())
            delete MatchLvw->takeTopLevelItem(i);
    MatchLvw->setUpdatesEnabled(true);
    SetMatchLbl();
    // No selected item is left after the removal.
    RemoveBtn->setEnabled(false);
}

void TMultiRenameDlg::OpenBtnClick()
{
    // Nothing happens until a list has been used.
    if (!CurrentLvw)
        return;
    const cMessageOptions options = MessageOptionsOf(Parameters);
    const bool match = CurrentLvw == MatchLvw;
    const std::vector<cMultiRenameRow>& rows = match ? Data.Matches : Data.Mismatches;
    // Selected rows are opened from the bottom of the list up.
    for (int i = CurrentLvw->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = CurrentLvw->topLevelItem(i);
        if (!item->isSelected())
            continue;
        const cMultiRenameRow& row = rows[size_t(item->data(0, Qt::UserRole).toInt())];
        const QString src = SourceDirectoryOf(*row.Candidate) + row.Source;
        const QString dest = DestinationDirectoryOf(*row.Candidate) + row.Destination;
        if (match) {
            // For a matching pair, both files are opened: the destination first, then the source.
            OpenWithAssociation(options, ListBoxCaption(), dest, true, QString());
            OpenWithAssociation(options, ListBoxCaption(), src, true, QString());
        } else {
            // A mismatch row has a file on one side only; an empty Source opens the destination
            // path instead.
            OpenWithAssociation(options, ListBoxCaption(), row.Source.isEmpty() ? dest : src, true, QString());
        }
    }
}

// A resize of either list refits its columns. Focus or a mouse press on a list or its viewport
// makes that list current. Delete without modifiers in MatchLvw removes the selection, and the key
// is consumed only when RemoveBtn is enabled. Every other event goes on to the base class.
bool TMultiRenameDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == MismatchLvw || watched == MatchLvw))
        FitColumns(static_cast<QTreeWidget*>(watched));
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == MismatchLvw || watched == MismatchLvw->viewport())
            CurrentLvw = MismatchLvw;
        else if (watched == MatchLvw || watched == MatchLvw->viewport())
            CurrentLvw = MatchLvw;
    }
    if (watched == MatchLvw && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && RemoveBtn->isEnabled()) {
            RemoveBtnClick();
            return true;
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

void TMultiRenameDlg::showEvent(QShowEvent* event)
{
    // The stored position is applied before the window appears.
    RestoreWindowPos(this, Parameters.MultiRenamePos, true);
    TDialogFrame::showEvent(event);
}

void TMultiRenameDlg::hideEvent(QHideEvent* event)
{
    SaveWindowPos(this, Parameters.MultiRenamePos, true);
    TDialogFrame::hideEvent(event);
}

void TMultiRenameDlg::FitColumns(QTreeWidget* list)
{
    // Each column gets half of the list's width less room for the scroll bar.
    const int half = (list->width() - int(24 * logicalDpiX() / 96.0)) / 2;
    list->setColumnWidth(0, half);
    list->setColumnWidth(1, half);
}
