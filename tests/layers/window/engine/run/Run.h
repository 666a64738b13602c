#pragma once

#include "engine/ui/RunWindow.h"
