#pragma once

// The per-file primitives the run calls (copy, compare, retrieve, delete, directories, eject) and the
// run's encryption key.
#include "engine/transfer/Eject.h"
#include "engine/transfer/KeyParameters.h"
#include "engine/transfer/Transfer.h"
