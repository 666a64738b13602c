#pragma once

// A sound that no player could play is told in the run's log, once per run, instead of going
// unnoticed: the user who chose sounds for problems would otherwise never learn that none sound.

// The user interface could start no sound player for a sound. Told in the run's log when one is open
// and it has not said so yet; before the log is open (the run-started sound), kept for
// BeginRunSoundNotes.
void NoteNoSoundPlayer();

// A run begins, before its first sound: what an earlier run or the options dialog found is forgotten.
void ForgetSoundFailures();

// The run's log has just been opened: a failure noted since ForgetSoundFailures is told now.
void BeginRunSoundNotes();
