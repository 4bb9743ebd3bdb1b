#pragma once

#include "engine/chain/TupleSolver.h"
#include "engine/stages/Stages.h"

namespace vek
{

/** The TS9 chain: its body stage alone. */
using Ts9Solver = TupleSolver<Ts9Body>;

/** The TS808 chain: the transistor input buffer, then its body stage one sample behind. */
using Ts808Solver = TupleSolver<Ts808Input, Ts808Body>;

} // namespace vek
