#pragma once

// The per-file primitives the run calls (copy, compare, retrieve, delete, directories, eject) and the
// run's encryption key.
#include "engine/Eject.h"
#include "engine/KeyParameters.h"
#include "engine/Transfer.h"
