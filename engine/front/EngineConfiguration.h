#pragma once

#include "engine/chain/Chains.h"
#include "engine/circuit/StageSnapshot.h"
#include "engine/front/BlockRoutine.h"
#include "engine/front/InstructionSet.h"

#include <cstdint>

namespace vek
{

/** Everything the audio thread takes from a reconfiguration, published as one value. */
struct EngineConfiguration
{
    BlockRoutine routine = BlockRoutine::X0;
    InstructionSet instructionSet = InstructionSet::Baseline;
    bool ts808Current = false;
    double targetInputGain = 0.0;
    double targetOutputGain = 0.0;
    double gainStep = 0.0;

    // Both channels of a chain are derived from the same netlist, rate and pots.
    StageCoefficients<Ts9Body> ts9Body;
    StageCoefficients<Ts808Input> ts808Input;
    StageCoefficients<Ts808Body> ts808Body;
    // The live TS808 capacitor histories follow the companion conductances: the audio side
    // rescales them by the ratio of this rate to the rate they were last expressed at.
    double stageRate = 1.0;
    int modded = 0;

    // The TS808 chain's bias point on silence at the current rate, installed whenever
    // settledCount moves on and restored when a channel has to recover from NaN or infinity.
    std::uint32_t settledCount = 0;
    StageState<Ts808Input> settledInput = StageState<Ts808Input>::Initial();
    StageState<Ts808Body> settledBody = StageState<Ts808Body>::Initial();
};

} // namespace vek
