#pragma once

#include "engine/chain/Chains.h"
#include "engine/front/EngineConfiguration.h"
#include "engine/front/ModelHolder.h"
#include "engine/front/TripleBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>

namespace vek
{

/** The engine's front: both circuit chains, their routing, oversampling, rate and
    potentiometer state.

    Hand-over: the Set operations run on any non-audio thread, serialised among themselves.
    They derive the stage matrices on design copies of the three stages, then publish the
    whole configuration through a triple buffer. The audio thread picks the newest one up at
    the start of each block (Process), so a block never meets a half-written matrix set, and
    it neither waits nor allocates. */
class ModelProcessor
{
public:
    ModelHolder<Ts9Solver> ts9Holder;
    ModelHolder<Ts808Solver> ts808Holder;
    double baseSampleRate = 0.0;
    unsigned int oversamplingSetting = 0;
    ModelHolderBase* currentHolder = &ts9Holder;

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    ModelProcessor();
    ModelProcessor(const ModelProcessor&) = delete;
    ModelProcessor& operator=(const ModelProcessor&) = delete;

    // ---- Configuration, any non-audio thread ----

    void SetRoutingAndOversampling(int inputs, int outputs, unsigned int oversampling) noexcept;
    void SetBaseSamplerate(double rate) noexcept;
    void SetStateTS(unsigned int drive, unsigned int tone, unsigned int level);
    void SetModelTS(int modded) noexcept;
    void SetInputGain(float value) noexcept;

    /** The block routines run with the instruction set the CPU reported when this engine was
        constructed; this chooses the other (tests compare the two). Avx2Fma falls back to the
        baseline on a CPU without it. */
    void UseInstructionSet(InstructionSet set) noexcept;
    InstructionSet CurrentInstructionSet() noexcept;

    // ---- Audio thread ----

    /** Processes one block in place through the current chain, with the newest configuration.
        False when the configuration selects no processing and the block passed unchanged. */
    bool Process(juce::AudioSampleBuffer& buffer) noexcept;

    /** Adopts the newest published configuration, if any. Called by Process. */
    void PullConfiguration() noexcept;

    /** Number of stage derivations so far (a design stage rebuilt counts once). */
    unsigned long DerivationCount() const noexcept { return derivations; }

    /** The design stages the matrices are derived on. Configuring threads only. */
    const Ts9Body& Ts9Design() const noexcept { return ts9Design; }
    const Ts808Input& Ts808InputDesign() const noexcept { return ts808InputDesign; }
    const Ts808Body& Ts808BodyDesign() const noexcept { return ts808BodyDesign; }

private:
    /** False when a rebuild failed for want of memory; nothing was changed then. */
    bool ApplyRate(double rate) noexcept;
    void Publish() noexcept;
    /** The TS808 chain's bias point on silence, at the rate the two stages were derived for. */
    static void Settle(const Ts808Input& inputAtRate, const Ts808Body& bodyAtRate,
                       StageState<Ts808Input>& settledInput, StageState<Ts808Body>& settledBody);
    template <class Holder, class Reset>
    static void RecoverUnphysical(Holder& holder, Reset&& reset) noexcept;

    // Configuring side, guarded by writerLock.
    std::mutex writerLock;
    Ts9Body ts9Design;
    Ts808Input ts808InputDesign;
    Ts808Body ts808BodyDesign;
    EngineConfiguration pending;
    bool settled = false;
    unsigned long derivations = 0;

    TripleBuffer<EngineConfiguration> published;

    // Audio side.
    StageState<Ts9Body> ts9Rest = StageState<Ts9Body>::Initial();
    double ts808StateRate = 1.0; // the stage rate the live TS808 histories belong to
    std::uint32_t appliedSettles = 0;
};

} // namespace vek
