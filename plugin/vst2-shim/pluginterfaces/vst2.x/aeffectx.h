// The extended VST 2 declarations live in aeffect.h with the rest of the ABI.
#pragma once

#include "aeffect.h"
