#pragma once

#include "model/HelpTopics.h"
#include "preview/PrintLayout.h"
#include "preview/ui/PrintPage.h"

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;
class TInfoWnd;
class TListDlg;

// A panel that keeps its own drawing canvas: the page image is drawn into Canvas and shown as it is.
class cCanvasPanel : public QWidget
{
public:
    explicit cCanvasPanel(QWidget* parent, const QColor& colour);
    void SetCanvasSize(const QSize& size);
    QImage Canvas;
    QColor Colour;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Two arrows that move a position between Min and Max. Increment says which way the upper (or right)
// arrow counts: +1 up, -1 down.
class cUpDown : public QWidget
{
    Q_OBJECT
    // The range as a screen reader's view of the field it steps reads it.
    Q_PROPERTY(int minimum READ Min)
    Q_PROPERTY(int maximum READ Max)
public:
    cUpDown(QWidget* parent, const char* name, Qt::Orientation orientation, int min, int max, int step,
            int increment);
    void SetRange(int min, int max);
    void SetPosition(int position); // clamped into the range, signals a change
    int Position() const { return Pos; }
    int Min() const { return MinValue; }
    int Max() const { return MaxValue; }
    // A click on the upper (right) arrow or on the lower (left) one.
    void Click(bool upper);
    // Up and Down in the field the up-down belongs to: the number one step larger or smaller,
    // whichever way the arrows point.
    void StepValue(bool larger);
    // Names the arrows after the field they change and the way they point.
    void NameArrows(const QString& field);
    QToolButton *UpperBtn, *LowerBtn;

signals:
    void Changed();

private:
    int MinValue, MaxValue, Pos, Step, Increment;
    bool Vertical;
};

// The print dialog of the preview list: a page image, the printer, fonts, margins, shading and the
// rows to print; prints page by page while TInfoWnd offers Cancel.
class THardcopyDlg : public QDialog
{
    Q_OBJECT
public:
    THardcopyDlg(TListDlg* listDlg, QWidget* parent);
    ~THardcopyDlg() override;

    void LoadSettings();
    void SaveSettings();
    void GetPrinterMetrics();
    void UpdatePrinterInfo();
    void CalcMargins(bool ForScreen);
    void MeasureLayout();
    void LayoutPreview();
    void Paginate();
    void RequestRepaint();
    int GetTopMargin() const;
    int GetHeaderBottom(int Page) const;
    int GetBodyTop(int Page) const;
    int GetBodyBottom() const;
    // Draws the page image now (what the timer does when a repaint is pending).
    void PaintTimerTimer();
    // Prints; returns whether the printout was made (the dialog then closes with OK).
    bool Print();

    // The printer in use; tests point it at a PDF file.
    QPrinter& Printer() { return *ThePrinter; }
    static QString PdfPrinterName();
    const cPageDrawer& Drawer() const { return Page; }
    int PagesTotal() const { return Pages.PagesTotal; }
    const std::vector<int>& PageBreaks() const { return Pages.PageBreaks; }
    int PaintCount = 0;
    int kOld = 1;
    bool oldremark = false;
    QString MyHelpContext = htHardcopy;
    // The printout's own stop flag (set by the progress window); the run's Canceled is never touched.
    std::atomic<bool> Stop{false};
    TInfoWnd* InfoWnd = nullptr; // while printing

    // --- Controls -------------------------------------------------------------------------------------
    QPushButton *HeaderBtn, *DataBtn;
    QRadioButton *AllRdo, *SelectionRdo;
    QCheckBox *DividingLineChk, *InColorChk;
    QLabel *CopiesLbl, *Block1Lbl, *Block2Lbl, *RemarkLbl;
    // The shade swatches: read-only fields, so that the keyboard reaches them and the arrow keys step them.
    QLineEdit *Block1Pnl, *Block2Pnl;
    QLineEdit *CopiesEdt, *TopEdt, *LeftEdt, *RightEdt, *BottomEdt, *SpacingEdt, *RemarkEdt, *PageEdt;
    cUpDown *CopiesUpd, *Block1Upd, *Block2Upd, *TopUpd, *LeftUpd, *RightUpd, *BottomUpd, *SpacingUpd,
        *PageUpd;
    QGroupBox* MarginsGrp;
    QLabel *PrinterName1Lbl, *PaperFormat1Lbl, *PrinterMargin1Lbl, *PrinterName2Lbl, *PaperFormat2Lbl,
        *PrinterMargin2Lbl, *PageLbl, *PagesLbl;
    cCanvasPanel *WhitePnl, *GrayPnl;
    QPushButton *SetupBtn, *ApplyBtn, *OkBtn, *CancelBtn, *HelpBtn;
    QTimer PaintTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void HeaderBtnClick();
    void DataBtnClick();
    void ModifierClick();
    void BlockUpdClick(cUpDown* upd);
    void MarginUpdClick();
    void RemarkEdtChange();
    void SetupBtnClick();
    void OkBtnClick();
    void PageEdtChange();
    void ShowPage(int page);
    void TakeLook();
    void UpdateMarginLimits();
    void SelectPrinter(const QString& name);
    std::vector<int> PrintedRows() const;
    cBigRow BigRow() const;
    void DrawPage(QPainter& canvas, int page, bool forScreen, QPaintDevice* device, bool processEvents,
                  bool* stopped);
    bool PrintTo(const QString& pdfTarget);

    // The field that shows each up-down's number; Up and Down in the field step the up-down.
    cUpDown* UpDownOf(const QObject* field) const;

    TListDlg* ListDlg;
    std::unique_ptr<QPrinter> ThePrinter;
    std::vector<std::pair<QLineEdit*, cUpDown*>> Stepped;
    bool IsPdf = false;
    cPrinterMetrics Metrics;
    cPageDrawer Page;
    cPagination Pages;
    cMarginLimits Limits;
    int PenWidth = 5;
    QWidget* ImageArea = nullptr;
};

// The small progress window of a printout, with Cancel.
class TInfoWnd : public QWidget
{
    Q_OBJECT
public:
    TInfoWnd(QWidget* parent, std::atomic<bool>& stop);
    ~TInfoWnd() override;
    QLabel *TextLbl, *ExtraLbl;
    class QProgressBar* ProgressGge;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CancelBtnClick();
    std::atomic<bool>& StopFlag;
};
