#include "engine/ui/PairLabels.h"

#include "engine/ui/Controls.h"
#include "model/DisplayNames.h"
#include "model/ui/TextFit.h"

#include <QLabel>

void cPairLabels::MakePairLabels(QWidget* window)
{
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    FromDirLbl = MakeLabel(window, "FromDirLbl", {8, 28, 766, 16});
    FromFileLbl = MakeLabel(window, "FromFileLbl", {8, 46, 460, 16});
    FromSizeLbl = MakeLabel(window, "FromSizeLbl", {472, 46, 110, 16}, {}, Right);
    FromDateLbl = MakeLabel(window, "FromDateLbl", {586, 46, 90, 16}, {}, Right);
    FromTimeLbl = MakeLabel(window, "FromTimeLbl", {680, 46, 94, 16}, {}, Right);
    ToDirLbl = MakeLabel(window, "ToDirLbl", {8, 88, 766, 16});
    ToFileLbl = MakeLabel(window, "ToFileLbl", {8, 106, 460, 16});
    ToSizeLbl = MakeLabel(window, "ToSizeLbl", {472, 106, 110, 16}, {}, Right);
    ToDateLbl = MakeLabel(window, "ToDateLbl", {586, 106, 90, 16}, {}, Right);
    ToTimeLbl = MakeLabel(window, "ToTimeLbl", {680, 106, 94, 16}, {}, Right);
    for (QLabel* name : {FromFileLbl, ToFileLbl}) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }
}

void cPairLabels::ShowPair(const cPairTexts& pair, bool lazily)
{
    // The run's texts carry the model's names; the labels show them as they are on disk.
    const auto fit = [lazily](QLabel* label, const QString& modelText) {
        const QString text = DisplayName(modelText);
        if (lazily)
            SetFittedText(label, text);
        else
            label->setText(FitTextToWidth(label, text));
    };
    fit(FromDirLbl, pair.From.Dir);
    fit(FromFileLbl, pair.From.File);
    FromSizeLbl->setText(pair.From.Size);
    FromDateLbl->setText(pair.From.Date);
    FromTimeLbl->setText(pair.From.Time);
    fit(ToDirLbl, pair.To.Dir);
    fit(ToFileLbl, pair.To.File);
    ToSizeLbl->setText(pair.To.Size);
    ToDateLbl->setText(pair.To.Date);
    ToTimeLbl->setText(pair.To.Time);
}
