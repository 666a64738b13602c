/*
 * Builds the print dialog's geometry and its page image. Printer metrics come from the QPrinter's
 * page layout, margins from the margin up-downs, and the look from the fonts, the check boxes and
 * the list's colours; cPageDrawer and cPagination turn these into pages. UpdatePrinterInfo runs
 * this chain after a printer change, and RequestRepaint only counts a wish to redraw. When that
 * count is positive, PaintTimerTimer measures, paginates and draws the page named in the page
 * field into WhitePnl's canvas. DrawPage serves both the preview and the printout; only the
 * printout lets events through and stops on a cancel.
 */
#include "preview/ui/Hardcopy.h"

#include "model/ui/FileDialogs.h"
#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/MessageBox.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "model/ui/WindowPos.h"
#include "platform/NativePath.h"
#include "preview/ui/HardcopyShared.h"
#include "preview/ui/List.h"
#include "model/ui/Symbols.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

// --- Printer and geometry -----------------------------------------------------------------------------------

void THardcopyDlg::GetPrinterMetrics()
{
    const int res = ThePrinter->resolution();
    const QPageLayout layout = ThePrinter->pageLayout();
    const QRect paper = layout.fullRectPixels(res);
    // A copy of the layout with its margins set to the printer's least margins yields, in device
    // pixels, the strips the printer cannot reach; the printable area is the paper less those
    // strips, with one resolution used for both axes.
    QPageLayout least = layout;
    least.setMinimumMargins(layout.minimumMargins());
    least.setMargins(layout.minimumMargins());
    const QMargins strips = least.marginsPixels(res);
    Metrics = MakePrinterMetrics(paper.width(), paper.height(), res, res, strips.left(), strips.top(),
                                 paper.width() - strips.left() - strips.right(),
                                 paper.height() - strips.top() - strips.bottom());
}

void THardcopyDlg::UpdatePrinterInfo()
{
    GetPrinterMetrics();
    // The caption and the value both get the accessible name "caption value", so a screen reader
    // hears the whole line from either label.
    const auto show = [](QLabel* caption, QLabel* value, const QString& text) {
        value->setText(text);
        const QString both = caption->text() + QLatin1Char(' ') + text;
        value->setAccessibleName(both);
        caption->setAccessibleName(both);
    };
    show(PrinterName1Lbl, PrinterName2Lbl, IsPdf ? PdfPrinterName() : ThePrinter->printerName());
    show(PaperFormat1Lbl, PaperFormat2Lbl, PaperFormatText(Metrics, Parameters.MetricSystem));
    show(PrinterMargin1Lbl, PrinterMargin2Lbl, PrinterMarginText(Metrics, Parameters.MetricSystem));
    // Order matters: LayoutPreview needs the new Metrics, and UpdateMarginLimits reads the page
    // layout that MeasureLayout has just made.
    LayoutPreview();
    MeasureLayout();
    UpdateMarginLimits();
}

void THardcopyDlg::UpdateMarginLimits()
{
    const bool metric = Parameters.MetricSystem;
    cMarginUnits mu{TopUpd->Position(), LeftUpd->Position(), RightUpd->Position(), BottomUpd->Position(),
                    SpacingUpd->Position()};
    cPageLayout l = Page.PageLayout();
    l.Spacing = ::CalcMargins(Metrics, mu, metric, true).Spacing;
    // The body must be at least one inch wide, counted in the printer's pixels.
    const int minWidth = Metrics.ResX; // one inch
    ClampMargins(Metrics, metric, mu, l.MinimumHeight(), minWidth);
    Limits = MarginLimits(Metrics, metric, mu, l.MinimumHeight(), minWidth);
    // Changed is blocked while the up-downs are set, so filling them runs none of their handlers;
    // SetRange comes before SetPosition so that the position is clamped into the new range.
    const QSignalBlocker b1(TopUpd), b2(LeftUpd), b3(RightUpd), b4(BottomUpd), b5(SpacingUpd);
    const std::pair<cUpDown*, std::pair<cRange, int>> set[] = {{TopUpd, {Limits.Top, mu.Top}},
                                                               {LeftUpd, {Limits.Left, mu.Left}},
                                                               {RightUpd, {Limits.Right, mu.Right}},
                                                               {BottomUpd, {Limits.Bottom, mu.Bottom}},
                                                               {SpacingUpd, {Limits.Spacing, mu.Spacing}}};
    for (const auto& [upd, v] : set) {
        upd->SetRange(v.first.Min, v.first.Max);
        upd->SetPosition(v.second);
    }
    TopEdt->setText(MarginText(mu.Top, metric));
    LeftEdt->setText(MarginText(mu.Left, metric));
    RightEdt->setText(MarginText(mu.Right, metric));
    BottomEdt->setText(MarginText(mu.Bottom, metric));
    SpacingEdt->setText(MarginText(mu.Spacing, metric));
}

void THardcopyDlg::CalcMargins(bool ForScreen)
{
    // The printer draws with its origin at the paper's corner (full page), as the page image does.
    const cRealMargins r = ::CalcMargins(Metrics,
                                         {TopUpd->Position(), LeftUpd->Position(), RightUpd->Position(),
                                          BottomUpd->Position(), SpacingUpd->Position()},
                                         Parameters.MetricSystem, ForScreen, 0, 0);
    Page.Real = r.Real;
    Page.Spacing = r.Spacing;
}

void THardcopyDlg::TakeLook()
{
    // Copies the controls' state into Page.Look; without a list, the list's colours keep whatever
    // they held.
    cPageLook& look = Page.Look;
    look.HeaderFont = HeaderBtn->font();
    look.DataFont = DataBtn->font();
    look.DividingLine = DividingLineChk->isChecked();
    look.InColor = InColorChk->isChecked();
    look.Shade1 = ShadeColour(Block1Upd->Position());
    look.Shade2 = ShadeColour(Block2Upd->Position());
    if (ListDlg) {
        look.Block1Clr = ListDlg->Block1Clr;
        look.Block2Clr = ListDlg->Block2Clr;
        look.Category[0] = ListDlg->ForwardClr;
        look.Category[1] = ListDlg->SkipClr;
        look.Category[2] = ListDlg->DeleteClr;
        look.Category[3] = ListDlg->BackwardClr;
    }
    look.WindowText = palette().color(QPalette::Active, QPalette::WindowText);
    look.Remark = RemarkEdt->text();
    Page.PenWidth = PenWidth;
}

void THardcopyDlg::MeasureLayout()
{
    TakeLook();
    Page.Metrics = Metrics;
    // The layout is measured against the printer device, so text is sized for the printer's
    // resolution, for the preview as well.
    Page.MeasureLayout(ThePrinter.get());
}

void THardcopyDlg::LayoutPreview()
{
    const int pad = static_cast<int>(24 * ScreenScale(this));
    const int freeW = std::max(1, ImageArea->width() - pad);
    const int freeH = std::max(1, ImageArea->height() - pad);
    // The larger of the two ratios fits the page into the free area in both directions and keeps
    // its shape: paper of 4960 × 7016 pixels in a free area of 476 × 576 gives ratios 10.42 and
    // 12.18, so the scale is 12.18 and the image 407 × 576.
    const double scale = std::max(static_cast<double>(Metrics.Width) / freeW,
                                  static_cast<double>(Metrics.Height) / freeH);
    const QSize size(std::max(1, static_cast<int>(std::lround(Metrics.Width / scale))),
                     std::max(1, static_cast<int>(std::lround(Metrics.Height / scale))));
    // The canvases are remade and a repaint is requested only when the image size changes.
    if (size != Page.scrSize) {
        Page.scrSize = size;
        GrayPnl->SetCanvasSize(size);
        WhitePnl->SetCanvasSize(size);
        RequestRepaint();
    }
}

std::vector<int> THardcopyDlg::PrintedRows() const
{
    if (!ListDlg)
        return {};
    // The selection is printed only while its choice is both checked and enabled; otherwise every
    // row is printed, 0 to Count - 1, in order.
    if (SelectionRdo->isChecked() && SelectionRdo->isEnabled())
        return ListDlg->SelectedRows();
    std::vector<int> rows(ListDlg->Rows().Count());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        rows[i] = i;
    return rows;
}

cBigRow THardcopyDlg::BigRow() const
{
    const cPreviewList* rows = ListDlg ? &ListDlg->Rows() : nullptr;
    const bool twoLines = !Parameters.ThisOneLineFiles;
    // A row takes two lines only in two-line display and only if it is a file row; the lambda
    // keeps a pointer to the list's rows, so it must not outlive ListDlg.
    return [rows, twoLines](int row) { return twoLines && rows && !rows->IsFolderRow(row); };
}

void THardcopyDlg::Paginate()
{
    // Pagination uses the margins in their screen form; PrintTo switches to the printer's form
    // only after this call.
    CalcMargins(true);
    Pages = ::Paginate(Page.PageLayout(), PrintedRows(), BigRow());
    Page.PagesTotal = Pages.PagesTotal;
    const QSignalBlocker block(PageUpd);
    // The page up-down runs from 1 to PagesTotal without signalling; a page number above the total
    // is cut back to it, and text that is no number is left for PageNumber to handle.
    PageUpd->SetRange(1, Pages.PagesTotal);
    bool ok = false;
    const int n = PageEdt->text().toInt(&ok);
    if (ok && n > Pages.PagesTotal) {
        const QSignalBlocker blockEdit(PageEdt);
        PageEdt->setText(QString::number(Pages.PagesTotal));
    }
    PagesLbl->setText(QStringLiteral("of %1").arg(Pages.PagesTotal));
}

int THardcopyDlg::GetTopMargin() const
{
    return Page.PageLayout().GetTopMargin();
}

int THardcopyDlg::GetHeaderBottom(int page) const
{
    return Page.PageLayout().GetHeaderBottom(page);
}

int THardcopyDlg::GetBodyTop(int page) const
{
    return Page.PageLayout().GetBodyTop(page);
}

int THardcopyDlg::GetBodyBottom() const
{
    return Page.PageLayout().GetBodyBottom();
}

void THardcopyDlg::RequestRepaint()
{
    // Nothing is drawn here; PaintTimerTimer draws once for any number of requests and then sets
    // the count back to 0.
    ++PaintCount;
}

void THardcopyDlg::DrawPage(QPainter& canvas, int page, bool forScreen, QPaintDevice* device, bool processEvents,
                            bool* stopped)
{
    // Page 1 carries the first-page header; every later page gets the other page header.
    if (page == 1)
        Page.DrawFirstPageHeader(1, GetTopMargin(), false, canvas, forScreen);
    else
        Page.DrawPageHeader(page, GetTopMargin(), canvas, forScreen);
    Page.DrawColumnHeader(GetHeaderBottom(page), canvas, forScreen);
    const cPreviewList* rows = ListDlg ? &ListDlg->Rows() : nullptr;
    if (!rows)
        return;
    for (const cPlacedRow& r : PageRows(Page.PageLayout(), Pages, page, PrintedRows(), BigRow())) {
        // Shading alternates by the row's index in the list, not by its place on the page, just as
        // the list's own DrawRow shades it.
        Page.DrawItem(rows->FolderAt(r.Row), rows->CandidateAt(r.Row), r.Row % 2 == 1, r.Top, r.Bottom, canvas,
                      forScreen, device);
        // Only the printout lets events through, so that Cancel in TInfoWnd can set Stop; stopped
        // must then point to a flag, and the rest of the page is left out.
        if (processEvents) {
            QCoreApplication::processEvents();
            if (Stop || Canceled) {
                *stopped = true;
                return;
            }
        }
    }
}

void THardcopyDlg::PaintTimerTimer()
{
    if (PaintCount <= 0)
        return;
    MeasureLayout();
    Paginate();
    QImage& image = WhitePnl->Canvas;
    image.fill(WhitePnl->Colour);
    QPainter canvas(&image);
    Page.SetMapping(canvas, true);
    const cEdges& a = Metrics.MarginsAbs;
    // The printable area from MarginsAbs is white on the panel's colour; the corners are Right - 1
    // and Bottom - 1 because a QRect built from two points includes both of them.
    canvas.fillRect(QRect(QPoint(a.Left, a.Top), QPoint(a.Right - 1, a.Bottom - 1)), Qt::white);
    canvas.setPen(Qt::black);
    Page.Look.Printed = QDateTime::currentDateTime();
    const int page = PageNumber(PageEdt->text(), Pages.PagesTotal);
    // With a layout that does not fit, the page stays blank.
    if (Limits.Fits)
        DrawPage(canvas, page, true, ThePrinter.get(), false, nullptr);
    canvas.end();
    PaintCount = 0;
    WhitePnl->update();
}
