#pragma once

// What each file was at the end of the last two-way run (engine/scan/FileStates.h), kept with the job's
// run state (model/RunStateFiles.h).

// Reads the record of the run's job into FileStates, for a two-way run that looks up its snapshot.
// Without a record (the job's first run) the run judges by the time of its last run, as before there
// was one; a record that cannot be used is logged and judged without too.
void ReadFileStates();
// At the end of a run that wrote its snapshot, while the snapshot's scan is in Candidates: keeps what
// each file carries now. A record that cannot be written is an error of the run, and the old one is
// removed: it no longer tells what the last run left.
void WriteFileStates();
// Frees what ReadFileStates held.
void ForgetFileStates();
