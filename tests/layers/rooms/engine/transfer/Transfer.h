#pragma once

#include "engine/run/RunState.h"
