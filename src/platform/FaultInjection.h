#pragma once

#include "platform/ErrorCodes.h"

#include <cstdint>

// A seam through which tests make file operations fail, to show that a failure at any step keeps the
// user's data intact. The file routines ask it before each operation of a kind; an armed fault makes
// the Nth operation of that kind (counted from the arming) fail with the given code without touching
// anything. Nothing is armed outside tests, and then the check is one relaxed load.
enum class cFaultOp : std::uint8_t
{
    Read,          // reading a block of a file
    Write,         // writing a block of a file
    Rename,        // renaming a file over another
    SetTimes,      // setting the time stamps of a file or directory
    SetAttributes, // setting the attributes of a file
    Delete,        // deleting a file
    Count
};

// Arms a fault: the Nth operation of the kind from now fails with Code (N counted from 1). With
// Repeat the Nth and every later one fail.
void InjectFault(cFaultOp op, int nth, cErrorCode code, bool repeat = false);
// Disarms every fault and resets the counts.
void ClearFaults();
// Called by a file routine just before an operation of the kind: 0 to go ahead, else the code to
// fail with.
cErrorCode CheckFault(cFaultOp op);

// Arms faults for the life of the object and disarms them all at its end.
class cScopedFaults
{
public:
    cScopedFaults() { ClearFaults(); }
    ~cScopedFaults() { ClearFaults(); }
    cScopedFaults(const cScopedFaults&) = delete;
    cScopedFaults& operator=(const cScopedFaults&) = delete;
    void Inject(cFaultOp op, int nth, cErrorCode code, bool repeat = false) { InjectFault(op, nth, code, repeat); }
};
