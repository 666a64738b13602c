#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The two questions the source dialog asks at OK when its lists are empty; Express Setup asks them too.
// Both are captioned "Source - " and the application title, centred on the screen, and created,
// shown (RunModal) and released by their caller. Their modal results are mrAll, mrYes and mrNo
// (model/MessageBox.h); closing them otherwise gives 0.

// "The list of directories to be searched is empty." The caller puts the directory into DirectoryLbl
// (shortened to its width with FitTextToWidth) and disables YesBtn for a directory with wildcards.
class TEmptyDirectoriesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEmptyDirectoriesDlg(QWidget* parent = nullptr);

    QLabel* Info1Lbl;
    QLabel* Info2Lbl;
    QLabel* Info3Lbl;
    QLabel* DirectoryLbl; // bold
    QLabel* QuestionLbl;
    QPushButton* AllBtn; // "Yes, with subdirectories", the default button
    QPushButton* YesBtn;
    QPushButton* NoBtn;
};

// "The three lists of files to be compared, enforced or deleted are empty."
class TEmptyFilesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEmptyFilesDlg(QWidget* parent = nullptr);

    QLabel* Info1Lbl;
    QLabel* Info2Lbl;
    QLabel* QuestionLbl;
    QPushButton* YesBtn; // the default button
    QPushButton* NoBtn;
};
