#include "platform/ErrorCodes.h"

// Filled in with the platform core.
