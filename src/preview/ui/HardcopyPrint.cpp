/*
 * Prints the preview list to a printer or to a PDF file. Print checks that the layout fits, asks
 * for the PDF file's name and saves the settings. PrintTo then lays out for the printer and draws
 * each page with DrawPage while TInfoWnd shows progress and offers Cancel; for a PDF it moves the
 * finished file onto its target. TInfoWnd and PrintTo share the Stop flag: Cancel, or closing the
 * window, sets it, the page loop reads it between pages and DrawPage reads it between rows.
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

namespace {
void ShowPrintError(QWidget* dlg, const QString& text)
{
    cMessageBox box;
    box.Id = QStringLiteral("Hardcopy");
    box.Caption = dlg->windowTitle();
    box.Text = text;
    box.Type = mtError;
    Ui().ShowMessageBox(box);
}
} // namespace

// --- Printing -------------------------------------------------------------------------------------------------

void THardcopyDlg::OkBtnClick()
{
    // The dialog closes only after a printout was made; after a failure or a cancelled file choice
    // it stays open.
    if (Print())
        accept();
}

bool THardcopyDlg::Print()
{
    if (!Limits.Fits) {
        ShowPrintError(this, QStringLiteral("The paper is too small for the printout with these fonts and "
                                            "margins. Nothing was printed."));
        return false;
    }
    QString target;
    if (IsPdf) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QString name = ProfileFileName(Parameters.ProfileName);
        name = QFileInfo(name).completeBaseName();
        // A profile without a name proposes Preview.pdf in the documents folder.
        if (name.isEmpty())
            name = QStringLiteral("Preview");
        const QString chosen = ChooseSaveFile(this, QStringLiteral("PDF files (*.pdf)|*.pdf"), QStringLiteral("pdf"),
                                              FromNativePath(documents), name + QStringLiteral(".pdf"),
                                              QStringLiteral("Print"));
        if (chosen.isEmpty())
            return false;
        target = ToNativePath(chosen);
        // A name that ToNativePath cannot convert is used as chosen.
        if (target.isEmpty())
            target = chosen;
    }
    const bool oldExtra = Parameters.ShowExtra;
    // TInfoWnd reads ShowExtra when it is built, so during the printout it shows no extra line;
    // the value is put back afterwards, whatever the result.
    Parameters.ShowExtra = false;
    SaveSettings();
    const bool done = PrintTo(target);
    Parameters.ShowExtra = oldExtra;
    return done;
}

bool THardcopyDlg::PrintTo(const QString& pdfTarget)
{
    // Stop is reset for this printout; the pagination runs with screen margins, only then are the
    // margins switched to the printer's, and after the loop they are switched back.
    Stop = false;
    MeasureLayout();
    Paginate();
    CalcMargins(false);
    Page.Look.Printed = QDateTime::currentDateTime();

    // A PDF file is written beside its target under another name and takes the target's place only when
    // it is whole, so a failed printout leaves no partial file and keeps an older file of that name.
    std::unique_ptr<QTemporaryFile> part;
    if (!pdfTarget.isEmpty()) {
        const QFileInfo info(pdfTarget);
        // The part file sits in the target's folder, its name starting with a dot and ending in
        // six characters that QTemporaryFile fills in, so the rename stays within one folder.
        part = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                                QStringLiteral(".XXXXXX"));
        if (!part->open()) {
            ShowPrintError(this, QStringLiteral("The file \"%1\" could not be written: %2")
                                     .arg(QDir::toNativeSeparators(pdfTarget), part->errorString()));
            return false;
        }
        // The file is only created here and then closed, so that the printer can write it by name.
        part->close();
        ThePrinter->setOutputFileName(part->fileName());
    }
    ThePrinter->setDocName(QStringLiteral("Nerolt 7 - ") + ProfileFileName(Parameters.ProfileName));
    bool ok = false;
    const int copies = CopiesEdt->text().toInt(&ok);
    // A copy count that is no number or is below 1 prints once; a count above 999 prints 999.
    ThePrinter->setCopyCount(ok && copies >= 1 ? std::min(copies, 999) : 1);

    // The dialog is disabled while events are let through, so only the progress window takes
    // input.
    setEnabled(false);
    auto info = std::make_unique<TInfoWnd>(this, Stop);
    InfoWnd = info.get();
    info->TextLbl->setText(QStringLiteral("Printing preview on ") +
                           (IsPdf ? PdfPrinterName() : ThePrinter->printerName()));
    info->ProgressGge->setRange(0, Pages.PagesTotal);
    info->ProgressGge->setValue(0);
    info->show();
    QCoreApplication::processEvents();

    QPainter painter;
    bool began = painter.begin(ThePrinter.get());
    if (began) {
        bool stopped = false;
        // newPage comes only between pages, after the check for a cancel, so a cancel never starts
        // an empty page.
        for (int page = 1; page <= Pages.PagesTotal && !stopped; ++page) {
            if (page > 1) {
                info->ProgressGge->setValue(page - 1);
                QCoreApplication::processEvents();
                if (Stop || Canceled)
                    break;
                ThePrinter->newPage();
            }
            DrawPage(painter, page, false, ThePrinter.get(), true, &stopped);
        }
        // From here on, began tells whether the painter both began and ended without failure.
        began = painter.end();
    }
    info->ProgressGge->setValue(Pages.PagesTotal);
    // InfoWnd is cleared before the window is destroyed, so nothing reaches the window through the
    // dialog afterwards.
    InfoWnd = nullptr;
    info.reset();
    QCoreApplication::processEvents();
    setEnabled(true);
    CalcMargins(true);

    if (!part) {
        if (!began)
            ShowPrintError(this, QStringLiteral("The printer \"%1\" could not print.").arg(ThePrinter->printerName()));
        return began;
    }
    // The printer lets go of the part file before the file is checked and renamed.
    ThePrinter->setOutputFileName(QString());
    const QByteArray from = QFile::encodeName(part->fileName());
    const QByteArray to = QFile::encodeName(pdfTarget);
    QString reason;
    // An empty part file also counts as a failure; std::rename then puts the file in the target's
    // place, and a failure takes its text from errno.
    if (!began || QFileInfo(part->fileName()).size() == 0)
        reason = QStringLiteral("the PDF file could not be written");
    else if (std::rename(from.constData(), to.constData()) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    if (!reason.isEmpty()) {
        ShowPrintError(this, QStringLiteral("The file \"%1\" could not be written: %2")
                                 .arg(QDir::toNativeSeparators(pdfTarget), reason));
        // On failure the QTemporaryFile removes the part file when it is destroyed.
        return false;
    }
    // After the rename the part file's name no longer exists; auto-remove is turned off so that
    // the destructor does not try to remove it.
    part->setAutoRemove(false);
    return true;
}

// --- TInfoWnd ------------------------------------------------------------------------------------------------

TInfoWnd::TInfoWnd(QWidget* parent, std::atomic<bool>& stop)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), StopFlag(stop)
{
    // The window has a title but no system buttons, and it is non-modal, so the processEvents
    // calls of the printout loop deliver clicks on Cancel.
    setObjectName(QStringLiteral("InfoWnd"));
    setWindowTitle(RunWindowTitle(QString(), Parameters.ProfileName));
    setWindowModality(Qt::NonModal);
    TextLbl = new QLabel(this);
    TextLbl->setObjectName(QStringLiteral("TextLbl"));
    ExtraLbl = new QLabel(this);
    ExtraLbl->setObjectName(QStringLiteral("ExtraLbl"));
    ProgressGge = new QProgressBar(this);
    ProgressGge->setObjectName(QStringLiteral("ProgressGge"));
    ProgressGge->setTextVisible(false);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    TextLbl->setGeometry(12, 10, 477, 20);
    ExtraLbl->setGeometry(12, 32, 477, 20);
    ProgressGge->setGeometry(12, 58, 477, 18);
    CancelBtn->setGeometry(208, 88, 85, 28);
    int height = 128;
    // Without the extra line, the label is hidden and the bar and button move up, which makes the
    // window 112 pixels high instead of 128.
    if (!Parameters.ShowExtra) {
        ExtraLbl->hide();
        ProgressGge->move(12, 58 - 14);
        CancelBtn->move(208, 88 - 16);
        height -= 16;
    }
    setFixedSize(501, height);
    connect(CancelBtn, &QPushButton::clicked, this, &TInfoWnd::CancelBtnClick);
}

TInfoWnd::~TInfoWnd() = default;

void TInfoWnd::CancelBtnClick()
{
    CancelBtn->setEnabled(false);
    // The disabled button is shown before the flag is set; the printout stops at its next check of
    // Stop.
    QCoreApplication::processEvents();
    StopFlag = true;
}

void TInfoWnd::closeEvent(QCloseEvent* event)
{
    CancelBtnClick();
    // Closing the window counts as Cancel, and the window stays open until the printout ends.
    event->ignore();
}

void TInfoWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window comes back where it was last hidden, with the position kept in
    // Parameters.InfoPos.
    RestoreWindowPos(this, Parameters.InfoPos, false);
}

void TInfoWnd::hideEvent(QHideEvent* event)
{
    SaveWindowPos(this, Parameters.InfoPos, false);
    QWidget::hideEvent(event);
}
