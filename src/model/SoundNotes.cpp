#include "model/SoundNotes.h"

#include "model/Log.h"
#include "platform/Launch.h"

#include <exception>
#include <utility>

namespace {
bool Told = false;    // the run's log says it already
bool Pending = false; // a sound failed while no log was open
} // namespace

void NoteNoSoundPlayer()
{
    if (Told)
        return;
    if (!RunLog) {
        Pending = true;
        return;
    }
    Told = true;
    try {
        RunLog->Write(QStringLiteral("NOSOUNDPLAYER"), {NoSoundPlayerText()});
    } catch (const std::exception&) {
        // The log's own failure is the run's to report; a sound is not worth more.
    }
}

void ForgetSoundFailures()
{
    Told = false;
    Pending = false;
}

void BeginRunSoundNotes()
{
    Told = false;
    if (std::exchange(Pending, false))
        NoteNoSoundPlayer();
}
