#pragma once

#include "engine/stages/Model_ts808_body.h"
#include "engine/stages/Model_ts808_in.h"
#include "engine/stages/Model_ts9_body.h"

namespace vek
{

using Ts9Body =
    Model_ts9_body<DiodeTS, DiodeTS_A, ModelTraits<33, 1, 0, 1>, SolverTraitsN<5, 1, 1, 2, 1, 15, float>>;
using Ts808Input =
    Model_ts808_in<TransistorNPN_vek, ModelTraits<33, 1, 2, 3>, SolverTraitsN<2, 3, 2, 2, 1, 11, float>>;
using Ts808Body =
    Model_ts808_body<DiodeTS, DiodeTS_A, ModelTraits<33, 1, 0, 1>, SolverTraitsN<4, 1, 1, 2, 1, 14, float>>;

} // namespace vek
