// The extended VST 2.x declarations live in the same fst header.
#pragma once

#include "aeffect.h"
