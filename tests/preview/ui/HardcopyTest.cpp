/*
 * Tests the print dialog opened over a preview list of 80 files in two folders, with its output
 * checked both on screen and as a PDF. The fixture installs a scripted UI, then fills the
 * candidates and folders and shows the list dialog, so each test begins by writing its print
 * settings with Settings and then calls Open. Open builds the dialog at A4 and paints it at once.
 * PrintPdf answers the file chooser with a path in the temporary folder and presses OK. The
 * helpers run the command-line tools pdfinfo, pdftotext and pdftoppm to count, read and rasterise
 * the printed pages, and DarkLines finds the dividing lines in a page image so the screen and the
 * paper can be compared.
 */
#include "preview/ui/Hardcopy.h"

#include "model/ui/FileDialogs.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/NativePath.h"
#include "preview/ui/List.h"
#include "preview/ui/PreviewRunFixture.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QAccessible>

namespace {
const auto Side = PreviewSide;

// Waits at most 20 seconds; a timeout fails the current test but still returns whatever standard
// output was read, decoded as UTF-8, and standard error is dropped.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(20000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line and skips its six-character label, so "Pages:    4" gives 4. It returns
// -1 when no such line appears, as when the PDF was never written, and no real page count equals
// that.
int PdfPages(const QString& pdf)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The same page is passed as first and last so only that page is read. "-layout" keeps the words
// of one printed line together, and "-" sends the text to standard output for Run to capture.
QString PdfText(const QString& pdf, int page)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")});
}

// "-singlefile" makes pdftoppm write prefix.png with no page-number suffix, so the file name is
// known. Each call overwrites the same file. RGB32 gives pixel() values that can be compared
// directly.
QImage PdfImage(const QString& pdf, int page, int dpi, const QString& folder)
{
    const QString prefix = folder + QStringLiteral("/page");
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The rows of an image (as fractions of its height) that are dark over most of the middle of the width:
// the dividing lines.
std::vector<double> DarkLines(const QImage& img)
{
    // Only the first row of each run of dark rows is recorded, because inLine holds back the rest
    // of a thick line. A line covering rows 250 to 254 of a 1000-row image gives one entry, 0.25.
    std::vector<double> lines;
    bool inLine = false;
    for (int y = 0; y < img.height(); ++y) {
        int dark = 0, total = 0;
        // For a width of 800 this samples x from 200 to 599, which is 400 pixels, so a row counts
        // as a line only with more than 360 pixels darker than grey 100.
        for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x, ++total)
            dark += qGray(img.pixel(x, y)) < 100;
        const bool line = dark > total * 9 / 10;
        if (line && !inLine)
            lines.push_back(static_cast<double>(y) / img.height());
        inLine = line;
    }
    return lines;
}

// Two folders with 40 files each, two-line display: several pages on A4.
class HardcopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Ui = std::make_unique<ScriptedUi>();
        Installed = std::make_unique<cUiInstallation>(Ui.get());
        IniFile.Open(Dir.filePath(QStringLiteral("Nerolt7.ini")));
        SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup & <Co>.nrp"));
        Parameters.MetricSystem = true;
        // i / 40 puts doc000 to doc039 in folder 0 and doc040 to doc079 in folder 1. Odd i are
        // Forward with contents and even i are Skip, which gives the "Forward 40, Skip 40" totals
        // checked on the first printed page.
        for (int i = 0; i < 80; ++i)
            Candidates->Add(std::make_unique<cCandidate>(i / 40, QStringLiteral("doc%1").arg(i, 3, 10, QChar(u'0')),
                                                         QStringLiteral(".txt"), Side(100 + i), Side(90),
                                                         i % 2 ? cfForward | cfContents : cfSkip));
        SortCandidates();
        BuildFolders();
        List = std::make_unique<TListDlg>();
        List->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(List.get()));
        // The list fills the free-space texts itself; these stand for a destination short of space.
        cParameters& p = Parameters;
        // These are set after the list is shown, so they replace its own texts; the first printed
        // page is later checked for "5 MB free".
        p.SrcString = QStringLiteral("1,000 MB free");
        p.DestString = QStringLiteral("5 MB free");
        p.DestLacking = true;
    }
    // The dialog was built over the list, so it goes first. The global parameters and file
    // choosers are reset so the next test does not inherit this run, its profile name or the
    // chooser lambda from PrintPdf.
    void TearDown() override
    {
        Dlg.reset();
        List.reset();
        Candidates.reset();
        Folders.reset();
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.ProfileName.clear();
        Parameters.DestLacking = false;
        Parameters.MetricSystem = false;
        SetFileChoosers({}, {});
        IniFile.Close();
    }
    // Overwrites the whole ini file with a Print Format section that names the "PDF file" printer,
    // followed by the given lines, each of which must end in a newline. It then reopens IniFile so
    // later reads see the new content. An empty section leaves only the printer line.
    void Settings(const QByteArray& section)
    {
        QFile f(Dir.filePath(QStringLiteral("Nerolt7.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Print Format]\nPrinterName=PDF file\n" + section);
        f.close();
        IniFile.Open(Dir.filePath(QStringLiteral("Nerolt7.ini")));
    }
    // Forcing A4 and refreshing the printer info before the first paint makes the paper label and
    // the page count independent of the machine's default printer.
    void Open()
    {
        Dlg = std::make_unique<THardcopyDlg>(List.get(), nullptr);
        Dlg->Printer().setPageSize(QPageSize(QPageSize::A4));
        Dlg->UpdatePrinterInfo();
        Dlg->resize(900, 700);
        Dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
        Paint();
    }
    // Calls the paint-timer slot directly instead of waiting for the timer, so pagination and the
    // canvas are current when the call returns.
    void Paint()
    {
        Dlg->RequestRepaint();
        Dlg->PaintTimerTimer();
    }
    // The path is returned whether or not printing wrote it; tests check that with QFile::exists
    // or PdfPages.
    QString PrintPdf(const QString& name = QStringLiteral("out.pdf"))
    {
        const QString path = Dir.filePath(name);
        SetFileChoosers({}, [path](const QString&, const QString&, const QString&) { return FromNativePath(path); });
        Dlg->OkBtn->click();
        return path;
    }
    QTemporaryDir Dir;
    std::unique_ptr<ScriptedUi> Ui;
    std::unique_ptr<cUiInstallation> Installed;
    std::unique_ptr<TListDlg> List;
    std::unique_ptr<THardcopyDlg> Dlg;
};
} // namespace

// Selection=1 is stored but no row is selected, so the dialog falls back to All.
TEST_F(HardcopyTest, SelectionFallsBackWithoutSelectedRows)
{
    Settings("Selection=1\nInColor=1\n");
    Open();
    EXPECT_EQ(Dlg->windowTitle(), QStringLiteral("Print - Backup & <Co>.nrp - Nerolt 7"));
    EXPECT_FALSE(Dlg->SelectionRdo->isEnabled());
    EXPECT_TRUE(Dlg->AllRdo->isChecked());
    // 82 is the 80 file rows plus the 2 folder rows.
    EXPECT_EQ(Dlg->AllRdo->text(), QStringLiteral("All (82)"));
    EXPECT_EQ(Dlg->SelectionRdo->text(), QStringLiteral("Selection (0)"));
    EXPECT_EQ(Dlg->MarginsGrp->title(), QStringLiteral(" Margins in millimeters "));
    EXPECT_EQ(Dlg->PrinterName2Lbl->text(), QStringLiteral("PDF file"));
    EXPECT_EQ(Dlg->PaperFormat2Lbl->text(), QStringLiteral("210 mm x 297 mm"));
    // In colour the shades are off; black and white turns them on.
    EXPECT_FALSE(Dlg->Block1Upd->isEnabled());
    Dlg->InColorChk->click();
    EXPECT_TRUE(Dlg->Block1Upd->isEnabled());
    EXPECT_TRUE(Dlg->Block2Upd->isEnabled());
    Dlg->Block2Upd->Click(false);
    EXPECT_EQ(Dlg->Block2Pnl->text(), QStringLiteral("88%"));
}

TEST_F(HardcopyTest, EveryNumberIsSteppedFromTheKeyboardAndEveryArrowIsNamed)
{
    Settings("InColor=0\nCopies=1\nBlockShade1=100\nTopMargin=25\nLeftMargin=25\n");
    Open();
    // Up and Down make the number one step larger or smaller, whichever way the arrows point.
    const struct
    {
        QLineEdit* Field;
        Qt::Key Key;
        const char* Shown;
    } steps[] = {{Dlg->CopiesEdt, Qt::Key_Up, "2"},     {Dlg->CopiesEdt, Qt::Key_Down, "1"},
                 {Dlg->CopiesEdt, Qt::Key_Down, "1"},   {Dlg->Block1Pnl, Qt::Key_Up, "100%"},
                 {Dlg->Block1Pnl, Qt::Key_Down, "98%"}, {Dlg->TopEdt, Qt::Key_Up, "26"},
                 {Dlg->LeftEdt, Qt::Key_Down, "24"},    {Dlg->PageEdt, Qt::Key_Up, "2"}};
    // The steps run in order on shared fields, so each expected text follows from the one before.
    // Copies goes 1, 2, 1 and then stays at 1, its floor. The shade starts at 100, stays there on
    // Up and drops by 2 to 98 on Down.
    for (const auto& s : steps) {
        EXPECT_TRUE(s.Field->focusPolicy() & Qt::TabFocus) << s.Field->objectName().toStdString();
        s.Field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s.Field, s.Key);
        EXPECT_EQ(s.Field->text(), QLatin1String(s.Shown)) << s.Field->objectName().toStdString();
    }
    // Tab reaches every field in reading order.
    Dlg->HeaderBtn->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Stops early if no widget has the focus, so a lost focus shows as a short list instead of a
    // crash.
    for (int i = 0; i < 17 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, QStringList({"DataBtn", "AllRdo", "DividingLineChk", "InColorChk", "CopiesEdt", "Block1Pnl",
                                  "Block2Pnl", "TopEdt", "LeftEdt", "RightEdt", "BottomEdt", "SpacingEdt",
                                  "RemarkEdt", "PageEdt", "SetupBtn", "ApplyBtn", "OkBtn"}));
    // Only digits are typed.
    Dlg->CopiesEdt->clear();
    // The plus sign is refused, so only "3" remains.
    QTest::keyClicks(Dlg->CopiesEdt, QStringLiteral("+3"));
    EXPECT_EQ(Dlg->CopiesEdt->text(), QStringLiteral("3"));
    // In colour the shades are left out of the keyboard's way too.
    Dlg->InColorChk->click();
    EXPECT_FALSE(Dlg->Block1Pnl->isEnabled());

    QStringList names;
    for (cUpDown* upd : Dlg->findChildren<cUpDown*>())
        for (QToolButton* arrow : {upd->UpperBtn, upd->LowerBtn})
            names << QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name);
    // 18 names are 9 up-down controls with two arrows each. The count after removing duplicates
    // and empty names shows that every arrow has its own non-empty name.
    EXPECT_EQ(names.size(), 18);
    EXPECT_TRUE(names.contains(QStringLiteral("Copies: up")));
    EXPECT_TRUE(names.contains(QStringLiteral("Left: right")));
    names.removeDuplicates();
    names.removeAll(QString());
    EXPECT_EQ(names.size(), 18);
}

// Rows 1 to 3 are the first three files of folder \A\, which fit on one page.
TEST_F(HardcopyTest, SelectionOnlyPaginatesTheSelectedRows)
{
    List->SelectRows({1, 2, 3});
    Settings("Selection=1\n");
    Open();
    EXPECT_TRUE(Dlg->SelectionRdo->isEnabled());
    EXPECT_TRUE(Dlg->SelectionRdo->isChecked());
    EXPECT_EQ(Dlg->PagesTotal(), 1);
    Dlg->AllRdo->click();
    Paint();
    EXPECT_GT(Dlg->PagesTotal(), 2);
}

TEST_F(HardcopyTest, PageKeysAndPageNumbers)
{
    Settings("");
    Open();
    const int total = Dlg->PagesTotal();
    ASSERT_GE(total, 3);
    EXPECT_EQ(Dlg->PagesLbl->text(), QStringLiteral("of %1").arg(total));
    // Page keys pressed in the remark field still move the page, and PageDown on the last page
    // stays there.
    QTest::keyClick(Dlg->RemarkEdt, Qt::Key_PageDown);
    EXPECT_EQ(Dlg->PageEdt->text(), QStringLiteral("2"));
    QTest::keyClick(Dlg->RemarkEdt, Qt::Key_End);
    EXPECT_EQ(Dlg->PageEdt->text(), QString::number(total));
    QTest::keyClick(Dlg->PageEdt, Qt::Key_PageDown);
    EXPECT_EQ(Dlg->PageEdt->text(), QString::number(total));
    QTest::keyClick(Dlg->PageEdt, Qt::Key_PageUp);
    EXPECT_EQ(Dlg->PageEdt->text(), QString::number(total - 1));
    QTest::keyClick(Dlg->PageEdt, Qt::Key_Home);
    EXPECT_EQ(Dlg->PageEdt->text(), QStringLiteral("1"));
    // The upper arrow shows the previous page.
    Dlg->PageUpd->Click(false);
    EXPECT_EQ(Dlg->PageEdt->text(), QStringLiteral("2"));
    Dlg->PageUpd->Click(true);
    EXPECT_EQ(Dlg->PageEdt->text(), QStringLiteral("1"));
    // Numbers beyond the count show the last page; below 1 or not a number the first.
    Dlg->PageEdt->setText(QStringLiteral("999"));
    // kOld is the page the dialog took from the field: 999 is held to the last page, while 0 and
    // text that is not a number give page 1.
    EXPECT_EQ(Dlg->kOld, total);
    Dlg->PageEdt->setText(QStringLiteral("0"));
    EXPECT_EQ(Dlg->kOld, 1);
    Dlg->PageEdt->setText(QStringLiteral("x"));
    EXPECT_EQ(Dlg->kOld, 1);
}

TEST_F(HardcopyTest, RemarkEditRedrawsOnlyItsLine)
{
    Settings("Remark=First\n");
    Open();
    // copy() takes a separate image, so later drawing into Canvas cannot change the reference.
    const QImage before = Dlg->WhitePnl->Canvas.copy();
    Dlg->RemarkEdt->setText(QStringLiteral("Second remark"));
    EXPECT_EQ(Dlg->PaintCount, 0);
    const QImage after = Dlg->WhitePnl->Canvas;
    ASSERT_EQ(before.size(), after.size());
    const cPageDrawer& d = Dlg->Drawer();
    const double scale = static_cast<double>(after.height()) / d.Metrics.Height;
    // The remark is the fourth header line, from Real.Top + 3 header lines to + 4, scaled from
    // printer units to canvas rows, with one row of slack each way. With Top 100, lhHeader 200 and
    // a scale of 0.1, the band is rows 69 to 91.
    const int lineTop = static_cast<int>((d.Real.Top + 3 * d.lhHeader) * scale) - 1;
    const int lineBottom = static_cast<int>((d.Real.Top + 4 * d.lhHeader) * scale) + 1;
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                EXPECT_GE(y, lineTop);
                EXPECT_LE(y, lineBottom);
            }
    EXPECT_GT(changed, 0);
    // Removing the remark shrinks the header: the whole image is drawn again.
    Dlg->RemarkEdt->clear();
    EXPECT_GT(Dlg->PaintCount, 0);
}

TEST_F(HardcopyTest, PrintsEveryPageToPdfFromPageOne)
{
    // The remark holds markup characters to show that they print literally, and only on page 1.
    Settings("Remark=Quarterly <check> & more\n");
    Open();
    // The dialog shows page 3 when printing starts, yet the PDF must still begin at page 1.
    Dlg->PageEdt->setText(QStringLiteral("3"));
    Paint();
    const int total = Dlg->PagesTotal();
    ASSERT_GE(total, 3);
    Canceled = false;
    const QString pdf = PrintPdf();
    EXPECT_EQ(Dlg->result(), QDialog::Accepted);
    ASSERT_EQ(PdfPages(pdf), total);
    for (int page = 1; page <= total; ++page) {
        const QString text = PdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(total))) << page;
        EXPECT_EQ(text.contains(QStringLiteral("Quarterly <check> & more")), page == 1) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Backup & <Co>.nrp"))) << page;
    }
    const QString first = PdfText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Forward 40, Skip 40, Delete 0, Backward 0; ")));
    EXPECT_TRUE(first.contains(QStringLiteral("doc000.txt")));
    EXPECT_TRUE(first.contains(QStringLiteral("5 MB free")));
    // The settings were written as printing began.
    EXPECT_EQ(IniFile.ReadString(PrintFormatSection, QStringLiteral("Remark"), QString()),
              QStringLiteral("Quarterly <check> & more"));
    // Printing leaves no hidden file whose name contains ".out.pdf" in the folder.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".out.pdf")).size(), 0);
}

TEST_F(HardcopyTest, CancelAfterTwoPagesKeepsThemAndLeavesTheRunAlone)
{
    Settings("");
    Open();
    ASSERT_GE(Dlg->PagesTotal(), 3);
    Canceled = false;
    // A zero-interval timer fires whenever printing processes events, and it presses Cancel once
    // the progress reaches two pages.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [this] {
        if (Dlg->InfoWnd && Dlg->InfoWnd->ProgressGge->value() >= 2 && Dlg->InfoWnd->CancelBtn->isEnabled())
            Dlg->InfoWnd->CancelBtn->click();
    });
    watch.start();
    const QString pdf = PrintPdf();
    watch.stop();
    // The two pages already printed are kept. Canceled stays false because only the printing
    // stopped, not the run, and the dialog still ends as accepted.
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_FALSE(Canceled);
    EXPECT_EQ(Dlg->result(), QDialog::Accepted);
}

TEST_F(HardcopyTest, UnwritablePdfShowsTheReasonAndStays)
{
    Settings("");
    Open();
    // The "missing" subfolder does not exist, so the PDF cannot be created there.
    const QString pdf = PrintPdf(QStringLiteral("missing/out.pdf"));
    // Exactly one message box is recorded by the scripted UI, and it must name the path.
    ASSERT_EQ(Ui->Boxes.size(), 1u);
    EXPECT_TRUE(Ui->Boxes[0].Text.contains(QStringLiteral("missing/out.pdf"))) << Ui->Boxes[0].Text.toStdString();
    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_TRUE(Dlg->isEnabled());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(HardcopyTest, ColourAndBlackAndWhitePages)
{
    Settings("");
    Open();
    const QString colour = PrintPdf(QStringLiteral("colour.pdf"));
    // The page is rasterised at 40 dpi; one clearly green pixel and one clearly red pixel are
    // enough to pass.
    const QImage c = PdfImage(colour, 1, 40, Dir.path());
    bool green = false, red = false;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const QColor px(c.pixel(x, y));
            green |= px.green() > 90 && px.red() < 60 && px.blue() < 60;
            red |= px.red() > 180 && px.green() < 80 && px.blue() < 80;
        }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);

    Settings("InColor=0\nBlockShade1=100\nBlockShade2=80\n");
    Open();
    const QString bw = PrintPdf(QStringLiteral("bw.pdf"));
    const QImage g = PdfImage(bw, 1, 40, Dir.path());
    bool coloured = false;
    int white = 0, grey = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const QRgb px = g.pixel(x, y);
            // A pixel counts as coloured when its channels differ by more than 24.
            coloured |= std::max({qRed(px), qGreen(px), qBlue(px)}) - std::min({qRed(px), qGreen(px), qBlue(px)}) > 24;
            white += qGray(px) == 255;
            // BlockShade2=80 gives about 0.8 × 255 = 204, and this band allows 4 either side.
            grey += qGray(px) >= 200 && qGray(px) <= 208; // 80 % of white
        }
    EXPECT_FALSE(coloured);
    EXPECT_GT(white, 100);
    EXPECT_GT(grey, 100);
}

TEST_F(HardcopyTest, PdfAndPageImageAgree)
{
    // Thick dividing lines that show at low resolution.
    Settings("PenWidth=60\nInColor=0\n");
    Open();
    const std::vector<double> image = DarkLines(Dlg->WhitePnl->Canvas);
    const QString pdf = PrintPdf();
    // A4 is 297 mm high, which at 60 dpi is about 702 rows, so the 0.005 tolerance below is about
    // 3.5 rows.
    const QImage paper = PdfImage(pdf, 1, 60, Dir.path());
    const std::vector<double> printed = DarkLines(paper);
    // At least five lines must be found, and the screen and the paper must show the same number
    // before their positions are compared.
    ASSERT_GE(image.size(), 5u);
    ASSERT_EQ(image.size(), printed.size());
    for (std::size_t i = 0; i < image.size(); ++i)
        EXPECT_NEAR(image[i], printed[i], 0.005) << i;
}

TEST_F(HardcopyTest, FolderSymbolAt600Dpi)
{
    // A 10 point font at 600 dpi is 10 / 72 × 600 ≈ 83.3 pixels high, which is the value checked
    // at the end.
    cPageDrawer d;
    // 4961 × 7016 is A4 at 600 dpi: 210 mm / 25.4 × 600 ≈ 4961 and 297 mm / 25.4 × 600 ≈ 7016.
    d.Metrics = MakePrinterMetrics(4961, 7016, 600, 600, 0, 0, 4961, 7016);
    d.Look.HeaderFont = QFont(QStringLiteral("DejaVu Sans"), 12);
    d.Look.DataFont = QFont(QStringLiteral("DejaVu Sans"), 10);
    d.MeasureLayout(nullptr);
    EXPECT_EQ(d.szFolderX, 93);
    EXPECT_EQ(d.szFolderY, 75);
    EXPECT_EQ(d.szArrowX, 131);
    // The small item is one data line high and the big item two.
    EXPECT_EQ(d.szLittleItem, d.lhData);
    EXPECT_EQ(d.szBigItem, 2 * d.lhData);
    // A 10 point font on 600 dpi paper is about 83 pixels high.
    EXPECT_NEAR(d.DataFont().pixelSize(), 83, 1);
}
