/*
 * Runs an audio buffer in place through one or two circuit solvers, with a ramped gain before and
 * after them. Process calls through a member pointer that SetRoutine picks from a table, so the
 * choice of oversampling, routing and instruction set is made once and not per sample. The table
 * entries are thin wrappers that end in RunBlock, which holds the one sample loop. Gains, targets
 * and solver state live in the object and carry over from block to block.
 */
#pragma once

#include "engine/circuit/Inline.h"
#include "engine/front/BlockRoutine.h"
#include "engine/front/InstructionSet.h"
#include "engine/front/ModelHolderBase.h"

#include <Eigen/Core>

namespace vek
{

/** A circuit chain for two channels with its gain ramps and the selected block routine. */
template <class Solver>
class ModelHolder final : public ModelHolderBase
{
public:
    using Routine = void (ModelHolder::*)(juce::AudioSampleBuffer&) noexcept;

    // Current gains start at zero and move only inside RunBlock, so the output fades in from
    // silence once targets and a step are set.
    double inputGain = 0.0;
    double outputGain = 0.0;
    double targetInputGain = 0.0;
    double targetOutputGain = 0.0;
    // Change per sample, shared by both gains. At zero a gain below or above its target stays
    // where it is.
    double gainStep = 0.0;
    // The second solver advances only under SS routing; MM and MS leave its state untouched.
    Solver solvers[2];
    Routine processRoutine = &ModelHolder::ProcessX0;

    // Eigen's fixed-size members can need stricter alignment than plain new gives, so heap
    // allocation goes through Eigen's aligned operator.
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    ModelHolder() = default;
    ModelHolder(const ModelHolder&) = delete;
    ModelHolder& operator=(const ModelHolder&) = delete;

    void Process(juce::AudioSampleBuffer& buffer) noexcept override { (this->*processRoutine)(buffer); }

    void SetRoutine(BlockRoutine routine, InstructionSet set = InstructionSet::Baseline) noexcept
    {
        processRoutine = RoutineFor(routine, set);
    }

    /** Each routine twice: for the baseline and, encoded with AVX2 and FMA, for CPUs that
        have them; the per-sample path below is inlined into each. */
    static Routine RoutineFor(BlockRoutine routine, InstructionSet set = InstructionSet::Baseline) noexcept
    {
        // Both tables must follow the enumerator order of BlockRoutine, because its value is the
        // index: MS with setting 3 gives 5 + 3 - 1 = 7, which is ProcessX8_MS here and RunAvx2<8,
        // Routing::MS> below.
        constexpr Routine baseline[] = {
            &ModelHolder::ProcessX0,     &ModelHolder::ProcessX2_MM,  &ModelHolder::ProcessX4_MM,
            &ModelHolder::ProcessX8_MM,  &ModelHolder::ProcessX16_MM, &ModelHolder::ProcessX2_MS,
            &ModelHolder::ProcessX4_MS,  &ModelHolder::ProcessX8_MS,  &ModelHolder::ProcessX16_MS,
            &ModelHolder::ProcessX2_SS,  &ModelHolder::ProcessX4_SS,  &ModelHolder::ProcessX8_SS,
            &ModelHolder::ProcessX16_SS,
        };
        constexpr Routine avx2[] = {
            &ModelHolder::ProcessX0,
            &ModelHolder::RunAvx2<2, Routing::MM>,
            &ModelHolder::RunAvx2<4, Routing::MM>,
            &ModelHolder::RunAvx2<8, Routing::MM>,
            &ModelHolder::RunAvx2<16, Routing::MM>,
            &ModelHolder::RunAvx2<2, Routing::MS>,
            &ModelHolder::RunAvx2<4, Routing::MS>,
            &ModelHolder::RunAvx2<8, Routing::MS>,
            &ModelHolder::RunAvx2<16, Routing::MS>,
            &ModelHolder::RunAvx2<2, Routing::SS>,
            &ModelHolder::RunAvx2<4, Routing::SS>,
            &ModelHolder::RunAvx2<8, Routing::SS>,
            &ModelHolder::RunAvx2<16, Routing::SS>,
        };
        // No range check follows, so routine has to be a declared enumerator.
        const auto index = static_cast<unsigned>(routine);
        return set == InstructionSet::Avx2Fma ? avx2[index] : baseline[index];
    }

    // The gain ramps stand still here too, and resume from their old values when another routine
    // is selected.
    void ProcessX0(juce::AudioSampleBuffer&) noexcept {}
    void ProcessX2_MM(juce::AudioSampleBuffer& b) noexcept { Run<2, Routing::MM>(b); }
    void ProcessX4_MM(juce::AudioSampleBuffer& b) noexcept { Run<4, Routing::MM>(b); }
    void ProcessX8_MM(juce::AudioSampleBuffer& b) noexcept { Run<8, Routing::MM>(b); }
    void ProcessX16_MM(juce::AudioSampleBuffer& b) noexcept { Run<16, Routing::MM>(b); }
    void ProcessX2_MS(juce::AudioSampleBuffer& b) noexcept { Run<2, Routing::MS>(b); }
    void ProcessX4_MS(juce::AudioSampleBuffer& b) noexcept { Run<4, Routing::MS>(b); }
    void ProcessX8_MS(juce::AudioSampleBuffer& b) noexcept { Run<8, Routing::MS>(b); }
    void ProcessX16_MS(juce::AudioSampleBuffer& b) noexcept { Run<16, Routing::MS>(b); }
    void ProcessX2_SS(juce::AudioSampleBuffer& b) noexcept { Run<2, Routing::SS>(b); }
    void ProcessX4_SS(juce::AudioSampleBuffer& b) noexcept { Run<4, Routing::SS>(b); }
    void ProcessX8_SS(juce::AudioSampleBuffer& b) noexcept { Run<8, Routing::SS>(b); }
    void ProcessX16_SS(juce::AudioSampleBuffer& b) noexcept { Run<16, Routing::SS>(b); }

    /** Moves g one step s toward t, snapping once within a step; equal or unordered stays put. */
    VEK_INLINE static void Ramp(double& g, double t, double s) noexcept
    {
        if (!(g < t) && !(g > t))
            return;
        // With g = 0, t = 1 and s = 0.4 the gain goes 0.4, 0.8, then 1: from 0.8 a full step would
        // overshoot, so it lands exactly on the target.
        if (t > g + s)
            g = g + s;
        else if (t < g - s)
            g = g - s;
        else
            g = t;
    }

private:
    template <unsigned L, Routing routing>
    void Run(juce::AudioSampleBuffer& buffer) noexcept
    {
        RunBlock<L, routing>(buffer);
    }

    // The target attribute reaches the sample loop only as far as RunBlock is inlined here; a
    // separately compiled RunBlock would keep the baseline encoding.
    template <unsigned L, Routing routing>
    VEK_TARGET_AVX2_FMA void RunAvx2(juce::AudioSampleBuffer& buffer) noexcept
    {
        RunBlock<L, routing>(buffer);
    }

    template <unsigned L, Routing routing>
    VEK_INLINE void RunBlock(juce::AudioSampleBuffer& buffer) noexcept
    {
        // A buffer narrower than the routing leaves nothing safe to write: pass it unchanged.
        if (buffer.getNumChannels() < (routing == Routing::MM ? 1 : 2))
            return;
        const int n = buffer.getNumSamples();
        float* left = buffer.getWritePointer(0);
        // Mono routing may come with a single channel, so channel 1 is not asked for; the MM path
        // never touches this pointer.
        float* right = routing == Routing::MM ? nullptr : buffer.getWritePointer(1);

        for (int k = 0; k < n; ++k)
        {
            // Both gains step once per input sample, whatever L is, and before use, so the two
            // channels of a sample share the same values.
            Ramp(inputGain, targetInputGain, gainStep);
            Ramp(outputGain, targetOutputGain, gainStep);

            if constexpr (routing == Routing::SS)
            {
                // The two channels are independent: solving them side by side lets the
                // processor overlap their Newton iterations.
                float l = static_cast<float>(static_cast<double>(left[k]) * inputGain);
                float r = static_cast<float>(static_cast<double>(right[k]) * inputGain);
                // The results come back in l and r, which the output gain then scales.
                Solver::template ProcessPair<L>(solvers[0], solvers[1], l, r);
                left[k] = static_cast<float>(static_cast<double>(l) * outputGain);
                right[k] = static_cast<float>(static_cast<double>(r) * outputGain);
            }
            else
            {
                float x = static_cast<float>(static_cast<double>(left[k]) * inputGain);
                solvers[0].template ProcessX<L>(x);
                left[k] = static_cast<float>(static_cast<double>(x) * outputGain);
                // The right input is never read under MS; it is overwritten with the finished left
                // sample, output gain included.
                if constexpr (routing == Routing::MS)
                    right[k] = left[k];
            }
        }
    }
};

} // namespace vek
