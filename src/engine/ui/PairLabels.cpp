/*
 * Creates and places the ten labels of a From/To file pair with fixed pixel geometry, and fills
 * them from a cPairTexts. MakePairLabels builds the labels and places them for FullWidth.
 * PlacePairLabels can place them again for a narrower client area. ShowPair fits folder and name
 * texts to the labels and sets size, date and time unchanged.
 */
#include "engine/ui/PairLabels.h"

#include "engine/ui/Controls.h"
#include "model/DisplayNames.h"
#include "model/ui/TextFit.h"

#include <QLabel>

namespace {
// Pixel geometry; FullWidth is the widest layout, and PlacePairLabels clamps any larger width to
// it.
constexpr int FullWidth = 782;
constexpr int Margin = 8;
constexpr int Gap = 4;
constexpr int SizeWidth = 110;
constexpr int DateWidth = 90;
constexpr int TimeWidth = 94;
constexpr int FromTop = 28;
constexpr int ToTop = 88;
constexpr int RowHeight = 16;
constexpr int NameRow = 18;
} // namespace

void cPairLabels::MakePairLabels(QWidget* window)
{
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    FromDirLbl = MakeLabel(window, "FromDirLbl");
    FromFileLbl = MakeLabel(window, "FromFileLbl");
    FromSizeLbl = MakeLabel(window, "FromSizeLbl", {}, {}, Right);
    FromDateLbl = MakeLabel(window, "FromDateLbl", {}, {}, Right);
    FromTimeLbl = MakeLabel(window, "FromTimeLbl", {}, {}, Right);
    ToDirLbl = MakeLabel(window, "ToDirLbl");
    ToFileLbl = MakeLabel(window, "ToFileLbl");
    ToSizeLbl = MakeLabel(window, "ToSizeLbl", {}, {}, Right);
    ToDateLbl = MakeLabel(window, "ToDateLbl", {}, {}, Right);
    ToTimeLbl = MakeLabel(window, "ToTimeLbl", {}, {}, Right);
    for (QLabel* name : {FromFileLbl, ToFileLbl}) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }
    PlacePairLabels(FullWidth);
}

void cPairLabels::PlacePairLabels(int width)
{
    // Example for width 782: right is 774, the time starts at 680, the date at 586 and the size at
    // 472, which leaves the name 472 - 4 - 8 = 460 pixels.
    const int right = qMin(width, FullWidth) - Margin;
    const int timeLeft = right - TimeWidth;
    const int dateLeft = timeLeft - Gap - DateWidth;
    const int sizeLeft = dateLeft - Gap - SizeWidth;
    const struct
    {
        int Top;
        QLabel *Dir, *File, *Size, *Date, *Time;
    } rows[] = {{FromTop, FromDirLbl, FromFileLbl, FromSizeLbl, FromDateLbl, FromTimeLbl},
                {ToTop, ToDirLbl, ToFileLbl, ToSizeLbl, ToDateLbl, ToTimeLbl}};
    for (const auto& r : rows) {
        r.Dir->setGeometry(Margin, r.Top, right - Margin, RowHeight);
        const int nameTop = r.Top + NameRow;
        // For very narrow widths the name's width is clamped at 0 instead of going negative.
        r.File->setGeometry(Margin, nameTop, qMax(sizeLeft - Gap - Margin, 0), RowHeight);
        r.Size->setGeometry(sizeLeft, nameTop, SizeWidth, RowHeight);
        r.Date->setGeometry(dateLeft, nameTop, DateWidth, RowHeight);
        r.Time->setGeometry(timeLeft, nameTop, TimeWidth, RowHeight);
    }
}

void cPairLabels::ShowPair(const cPairTexts& pair)
{
    // The run's texts carry the model's names; the labels show them as they are on disk.
    const auto fit = [](QLabel* label, const QString& modelText) {
        SetFittedText(label, DisplayName(modelText), true);
    };
    fit(FromDirLbl, pair.From.Dir);
    fit(FromFileLbl, pair.From.File);
    // Size, date and time are set as given without shortening, because their columns keep fixed
    // widths.
    FromSizeLbl->setText(pair.From.Size);
    FromDateLbl->setText(pair.From.Date);
    FromTimeLbl->setText(pair.From.Time);
    fit(ToDirLbl, pair.To.Dir);
    fit(ToFileLbl, pair.To.File);
    ToSizeLbl->setText(pair.To.Size);
    ToDateLbl->setText(pair.To.Date);
    ToTimeLbl->setText(pair.To.Time);
}
