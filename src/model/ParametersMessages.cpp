/*
 * Copies a cParameters' four problem notification settings, the batch problem-3 overrides, profile
 * name, DirAes, sync sounds and show/open programs into a cMessageOptions. Message code can then
 * work from the options alone.
 */
#include "model/Global.h"

#include "model/Messages.h"

cMessageOptions MessageOptionsOf(const cParameters& p)
{
    cMessageOptions options;
    options.Problem[0] = {p.Problem1Message, p.Problem1Sound, p.Problem1Beep, p.Problem1File};
    options.Problem[1] = {p.Problem2Message, p.Problem2Sound, p.Problem2Beep, p.Problem2File};
    options.Problem[2] = {p.Problem3Message, p.Problem3Sound, p.Problem3Beep, p.Problem3File};
    options.Problem[3] = {p.Problem4Message, p.Problem4Sound, p.Problem4Beep, p.Problem4File};
    options.bProblem3Message = p.Batch.bProblem3Message;
    options.bProblem3Sound = p.Batch.bProblem3Sound;
    options.ProfileName = p.ProfileName;
    options.DirAes = p.DirAes;
    options.SyncSounds = p.SyncSounds;
    options.pShowA = p.Programm.pShowA;
    options.pShowB = p.Programm.pShowB;
    options.pOpenA = p.Programm.pOpenA;
    options.pOpenB = p.Programm.pOpenB;
    // Expansion is passed as a callable that forwards to ExpandSettingsText.
    options.ExpandVariables = [](const QString& s) { return ExpandSettingsText(s); };
    return options;
}
