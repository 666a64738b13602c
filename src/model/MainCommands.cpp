/*
 * Keeps one process-wide command provider and lets the two shortcuts check it for null first, so
 * that with none set no command is offered or run.
 */
#include "model/MainCommands.h"

namespace {
cMainCommands* Commands = nullptr;
} // namespace

cMainCommands* MainCommands()
{
    return Commands;
}

void SetMainCommands(cMainCommands* commands)
{
    Commands = commands;
}

bool HasMainCommand(cMainCommand command)
{
    return Commands && Commands->HasCommand(command);
}

void RunMainCommand(cMainCommand command)
{
    if (Commands && Commands->HasCommand(command))
        Commands->RunCommand(command);
}
