/*
 * Binds the general key reading of ReadKeyFile and GetEncryptionKey to the program.
 * cProgramKeyEnvironment answers their calls with the program's variables, files, run log, message
 * boxes, sounds and main window, and KeySettingsOf copies the DirAes fields of the parameters.
 * ReportKeyRequired and ReportKeyNotMatching store the Problem that AskForKey then hands to the
 * key dialog. The two wrappers at the end build an environment over the parameters and pass it on.
 */
#include "engine/transfer/KeyParameters.h"

#include "engine/transfer/Eject.h"
#include "engine/paths/TransferPaths.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/FileStream.h"

const QString WaitingForKeyText = QStringLiteral("Waiting for the encryption key ...");

cKeySettings KeySettingsOf(const cParameters& p)
{
    cKeySettings s;
    s.DirAesStorage = p.DirAesStorage;
    s.DirAesKey = p.DirAesKey;
    s.DirAesFileName = p.DirAesFileName;
    s.DirAesBinary = p.DirAesBinary;
    s.DirAesEject = p.DirAesEject;
    s.DirAesHash = p.DirAesHash;
    return s;
}

QString cProgramKeyEnvironment::ExpandFileName(const QString& FileName)
{
    return ExpandVariables(FileName);
}

cErrorCode cProgramKeyEnvironment::ReadFileHead(const QString& FileName, int MaxBytes, QByteArray& Bytes)
{
    // Cleared first, so every failure returns with Bytes empty.
    Bytes.clear();
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(FileName, code);
    if (code != ec::Success)
        return code;
    std::unique_ptr<cFileStream> file;
    if ((code = cFileStream::OpenRead(native, file)) != ec::Success)
        return code;
    // Sized to MaxBytes, then cut to what was read: a 10-byte file read with MaxBytes 64 leaves 10
    // bytes, and a failed read leaves none.
    Bytes.resize(MaxBytes);
    std::int64_t done = 0;
    code = file->Read(Bytes.data(), MaxBytes, done);
    Bytes.resize(code == ec::Success ? done : 0);
    return code;
}

bool cProgramKeyEnvironment::Running()
{
    // Qualified to reach the global flag instead of this method.
    return ::Running.load();
}

bool cProgramKeyEnvironment::Problem3Message()
{
    // Where no window can be seen the question is told on the standard error whatever its message
    // setting, as the catalogue's are; nobody answers it, so no key comes of it either way.
    return FParameters.Problem3Message || Ui().Unseen();
}

void cProgramKeyEnvironment::LogKeyNotRead(int KeyBits, const QString& FileName, int BitsFound,
                                           cErrorCode Code)
{
    // With no run log open nothing is logged.
    if (RunLog)
        RunLog->Write(QStringLiteral("DIRKEYNOTREAD"),
                      {std::int32_t(KeyBits), FileName, std::int32_t(BitsFound)}, Code);
}

bool cProgramKeyEnvironment::AskRetryKeyNotRead(int KeyBits, const QString& FileName, int BitsFound,
                                                cErrorCode Code)
{
    Ui().SetInfo3Visible(false);
    const int answer = ShowMessageById(MessageOptionsOf(FParameters), QStringLiteral("DIRKEYNOTREAD"),
                                       {KeyBits, FileName, BitsFound}, Code);
    // Shown again afterwards whatever its state before, unlike AskForKey, which restores the saved
    // state.
    Ui().SetInfo3Visible(true);
    // Only Yes asks for a retry; any other answer ends it.
    return answer == mrYes;
}

void cProgramKeyEnvironment::EjectKeyFileDrive(const QString& FileName)
{
    // EjectDrive returns false for a name without a drive letter and colon; that result is not
    // used here.
    EjectDrive(FileName);
}

void cProgramKeyEnvironment::ReportKeyRequired(int KeyBits)
{
    // Stored so the next AskForKey shows the dialog for this problem.
    Problem = cKeyProblem::Missing;
    if (RunLog)
        RunLog->Write(QStringLiteral("DIRKEY"), {std::int32_t(KeyBits)});
    PlayEventSound(MessageOptionsOf(FParameters), FParameters.Problem3Sound, FParameters.Problem3Beep,
                   FParameters.Problem3File);
}

void cProgramKeyEnvironment::ReportKeyNotMatching(int KeyBits)
{
    Problem = cKeyProblem::NotMatching;
    if (RunLog)
        RunLog->Write(QStringLiteral("DIRKEYMISMATCH"), {std::int32_t(KeyBits)});
    PlayEventSound(MessageOptionsOf(FParameters), FParameters.Problem3Sound, FParameters.Problem3Beep,
                   FParameters.Problem3File);
}

std::optional<QString> cProgramKeyEnvironment::AskForKey(const QString& Display)
{
    cUi& ui = Ui();
    // The first info text and the visibility of info3 are saved so both can be restored after the
    // dialog.
    const QString info1 = ui.InfoText(cInfoLabel::Info1Lbl);
    const bool info3 = ui.Info3Visible();
    ui.SetInfoText(cInfoLabel::Info1Lbl, WaitingForKeyText);
    ui.SetInfo3Visible(false);
    // The tray's cancel stays disabled while the key dialog is open, and is enabled again
    // afterwards.
    ui.SetTrayCancelEnabled(false);
    std::optional<QString> typed = ui.AskForKey(FParameters, KeySize, Display, Problem);
    ui.SetInfoText(cInfoLabel::Info1Lbl, info1);
    ui.SetInfo3Visible(info3);
    ui.SetTrayCancelEnabled(true);
    // Lets the window handle pending events once the labels are back, before the key is returned.
    ui.ProcessMessages();
    return typed;
}

void ReadKeyFile(cParameters& Parameters, QString& Display, QString& Key)
{
    cProgramKeyEnvironment environment(Parameters);
    // Display and Key are filled through the references.
    ReadKeyFile(KeySettingsOf(Parameters), environment, Display, Key);
}

bool GetEncryptionKey(cParameters& Parameters)
{
    cProgramKeyEnvironment environment(Parameters);
    return GetEncryptionKey(KeySettingsOf(Parameters), Parameters.TAK, environment);
}
