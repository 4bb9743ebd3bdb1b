#pragma once

#include <lv2/state/state.h>

namespace vek::lv2
{

/** The state extension: one property, the processor's state chunk as the VST 2 chunk holds
    it (the framework's binary XML wrapping around the XML document), typed atom:Chunk. A
    value of another type or one the processor rejects changes nothing. */
extern const LV2_State_Interface stateInterface;

} // namespace vek::lv2
