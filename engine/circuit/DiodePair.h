#pragma once

#include "engine/circuit/Devices.h"

namespace vek
{

/** The antiparallel clipping pair on one port voltage v:
    i = [DiodeTS current, DiodeTS_A current], Jd = [g, -g_A]. */
template <class Stage, class Forward, class Reverse>
inline void EvaluateDiodePair(Stage& stage, Forward& forward, Reverse& reverse) noexcept
{
    const float v = stage.v(0);
    forward.Evaluate(v);
    reverse.Evaluate(v);
    stage.i(0) = forward.current;
    stage.i(1) = reverse.current;
    stage.Jd(0, 0) = forward.conductance;
    stage.Jd(1, 0) = -reverse.conductance;
}

} // namespace vek
