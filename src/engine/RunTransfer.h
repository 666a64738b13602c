#pragma once

// The per-file primitives the run calls (copy, compare, retrieve, delete, directories, eject), and
// the run's way of getting its encryption key.
#include "engine/Transfer.h"

// Makes sure Parameters.TAK holds the destination's key, asking for it when needed; True when it
// does not afterwards (which the run treats as a cancel).
bool GetRunEncryptionKey();
