#pragma once

#include "engine/streams/Key.h"
#include "model/Ui.h"

class cParameters;

// The encryption key of a settings object: its key settings, and the program's own key environment
// (log, messages, sounds, variables, eject and the key dialog through the UI port).

// The key settings of a settings object.
cKeySettings KeySettingsOf(const cParameters& p);

class cProgramKeyEnvironment : public cKeyEnvironment
{
public:
    explicit cProgramKeyEnvironment(cParameters& parameters) : FParameters(parameters) {}

    QString ExpandFileName(const QString& FileName) override;
    cErrorCode ReadFileHead(const QString& FileName, int MaxBytes, QByteArray& Bytes) override;
    bool Running() override;
    bool Problem3Message() override;
    void LogKeyNotRead(int KeyBits, const QString& FileName, int BitsFound, cErrorCode Code) override;
    bool AskRetryKeyNotRead(int KeyBits, const QString& FileName, int BitsFound, cErrorCode Code) override;
    void EjectKeyFileDrive(const QString& FileName) override;
    void ReportKeyRequired(int KeyBits) override;
    void ReportKeyNotMatching(int KeyBits) override;
    std::optional<QString> AskForKey(const QString& Display) override;

private:
    cParameters& FParameters;
    // Why the key is asked for: the last report said so.
    cKeyProblem Problem = cKeyProblem::Missing;
};

// The main window's status text while the key dialog is open.
extern const QString WaitingForKeyText;

// Reads the profile's key file (asking whether to retry after a failure, ejecting its drive when the
// profile says so). Display and Key are empty on failure.
void ReadKeyFile(cParameters& Parameters, QString& Display, QString& Key);

// Makes sure Parameters.TAK holds the 32 key bytes of the profile's key (from the profile, the key
// file or the key dialog); True when it does not afterwards, which callers treat as cancelling. A key
// whose hash differs from the profile's stored key hash is never taken.
bool GetEncryptionKey(cParameters& Parameters);
