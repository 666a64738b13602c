#include "app/ui/Program.h"
#include "platform/QuitSignals.h"

int main(int argc, char** argv)
{
    // Before anything is written: start-up may have something to say to a pipe that is gone already.
    IgnoreBrokenPipes();
    return RunProgram(argc, argv);
}
