#pragma once

#include "preview/List.h"
