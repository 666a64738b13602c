/*
 * Supplies the run's side of asking for the encryption key: an environment that expands variables
 * in the key file name, reads the start of the key file, logs and asks about a key that could not
 * be read, ejects the key file's drive and shows the key dialog. GetRunEncryptionKey copies the
 * key parameters into a settings record and hands it, Parameters.TAK and the environment to
 * GetEncryptionKey. The environment keeps no state of its own: it reads the global Parameters and
 * Running and reaches the main window through Ui().
 */
#include "engine/Key.h"
#include "engine/RunState.h"
#include "engine/RunTransfer.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/Variables.h"
#include "platform/NativePath.h"

#include <QFile>

namespace {
// What asking for the key needs from the run: the log, the messages, the key dialog.
class cRunKeyEnvironment : public cKeyEnvironment
{
public:
    QString ExpandFileName(const QString& fileName) override { return ExpandVariables(fileName); }
    // An empty native path passes on the converter's code, or PathNotFound when it gave none; a
    // file that exists but cannot be opened counts as AccessDenied. At most maxBytes bytes are
    // read, fewer from a shorter file.
    cErrorCode ReadFileHead(const QString& fileName, int maxBytes, QByteArray& bytes) override
    {
        cErrorCode code = 0;
        const QString native = ToNativePath(fileName, &code);
        if (native.isEmpty())
            return code ? code : ec::PathNotFound;
        QFile f(native);
        if (!f.open(QIODevice::ReadOnly))
            return f.exists() ? ec::AccessDenied : ec::FileNotFound;
        bytes = f.read(maxBytes);
        return 0;
    }
    bool Running() override { return ::Running; }
    bool Problem3Message() override { return Parameters.Problem3Message; }
    void LogKeyNotRead(int keyBits, const QString& fileName, int bitsFound, cErrorCode code) override
    {
        LogRun(QStringLiteral("DIRKEYNOTREAD"), {keyBits, fileName, bitsFound}, code);
    }
    bool AskRetryKeyNotRead(int keyBits, const QString& fileName, int bitsFound, cErrorCode code) override
    {
        // Only a Yes answer retries; any other result, including closing the message, gives up.
        return AskRun(QStringLiteral("DIRKEYNOTREAD"), {keyBits, fileName, bitsFound}, code) == mrYes;
    }
    void EjectKeyFileDrive(const QString& fileName) override
    {
        // Only a name with a drive letter, such as "E:\key.bin", ejects anything, and then "E:" is
        // passed.
        if (fileName.size() >= 2 && fileName[1] == QLatin1Char(':'))
            EjectDrive(fileName.left(2));
    }
    void ReportKeyRequired(int keyBits) override
    {
        const cParameters& p = Parameters;
        LogRun(QStringLiteral("DIRKEY"), {keyBits});
        PlayEventSound(RunMessageOptions(), p.Problem3Sound, p.Problem3Beep, p.Problem3File);
    }
    std::optional<QString> AskForKey(const QString& display) override
    {
        // The phase text and Info3's visibility are saved, hidden while the dialog is open, and
        // restored afterwards; the tray's cancel stays off meanwhile. An empty optional from the
        // dialog is returned unchanged.
        const QString phase = Ui().InfoText(cInfoLabel::Info1Lbl);
        const bool info3 = Ui().Info3Visible();
        SetPhase(QStringLiteral("Waiting for the key"));
        Ui().SetInfo3Visible(false);
        Ui().SetTrayCancelEnabled(false);
        std::optional<QString> key = Ui().ShowKeyDialog(display);
        Ui().SetTrayCancelEnabled(true);
        Ui().SetInfo3Visible(info3);
        SetPhase(phase);
        Ui().ProcessMessages();
        return key;
    }
};
} // namespace

bool GetRunEncryptionKey()
{
    const cParameters& p = Parameters;
    cKeySettings settings;
    settings.DirAesStorage = p.DirAesStorage;
    settings.DirAesKey = p.DirAesKey;
    settings.DirAesFileName = p.DirAesFileName;
    settings.DirAesBinary = p.DirAesBinary;
    settings.DirAesEject = p.DirAesEject;
    settings.DirAesHash = p.DirAesHash;
    cRunKeyEnvironment environment;
    return GetEncryptionKey(settings, Parameters.TAK, environment);
}
