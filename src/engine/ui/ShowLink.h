#pragma once

#include "model/RunModel.h"
#include "model/ShellServices.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// Shows the type of a file and the application that opens it, and asks whether the file's name
// ("Yes", result 6) or its type ("Yes, as type", result 8) shall be excluded. With InfoOnly it only
// informs (OK and Open), and it needs no preview window then.
// Where the window learns a file's type and program (paths in the program's form): the shell's
// services. The system's type database is read once per process and again only every few seconds, so
// a test that has just defined a type gives the window its own lookup instead.
struct cFileTypeLookup
{
    std::function<QString(const QString& file)> TypeName = GetFileTypeName;
    std::function<QString(const QString& file)> Program = FindExecutableFor;
    std::function<int(const QString& ext, QString& description, QString& command)> Association =
        GetFileAssociation;
};

class TShowLinkDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TShowLinkDlg(QWidget* parent = nullptr);

    // Set by the caller before showing.
    cCandidate* pc = nullptr;
    bool InfoOnly = false;
    // The file looked at, in the program's path form; empty: the candidate's source path when its
    // source side exists, else its destination path, from the running run's directories.
    QString FileName;
    cFileTypeLookup Lookup;

    QLabel* Image;
    QLabel* Info1Lbl;
    QLabel* FriendlyNameLbl;
    QLabel* Info2Lbl;
    QLabel* ApplicationLbl;
    QLabel* QuestionLbl;
    QPushButton *AllBtn, *YesBtn, *NoBtn, *OKBtn, *OpenBtn;

    void OpenBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString FileLookedAt() const;
    bool Prepared = false;
    // The width the controls are placed for: a window cut to a narrow screen keeps its buttons at its
    // right edge and its texts within it.
    int PlacedWidth;
};

// The candidate's source path ("C:\dir\name.ext") when its source side exists, else its destination
// path, both from the running run's directories.
QString CandidatePathOf(const cCandidate& c);
