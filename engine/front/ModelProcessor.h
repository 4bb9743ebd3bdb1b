#pragma once

#include "engine/chain/Chains.h"
#include "engine/front/EngineConfiguration.h"
#include "engine/front/ModelHolder.h"
#include "engine/front/TripleBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace vek
{

/** The engine's front: both circuit chains, their routing, oversampling, rate and
    potentiometer state.

    Hand-over. The knob operations (routing and oversampling, pots, model, input gain,
    instruction set, reset) only record a request: they are wait-free, allocate nothing and
    may come from any thread, the audio thread included. Requests are committed at the start
    of the next block (Process), or by SetBaseSamplerate: the committing thread derives each
    design stage whose rate, pots or model changed, once however many requests came in, and
    publishes the whole configuration through a triple buffer, which the audio thread adopts
    before it processes the block. One thread commits at a time; a thread that finds another
    committing leaves the requests to it, and that thread looks at them again before it
    leaves, so no request is lost and the audio thread never waits. Deriving uses fixed-size
    matrices only, so committing on the audio thread is real-time safe. */
class ModelProcessor
{
public:
    ModelHolder<Ts9Solver> ts9Holder;
    ModelHolder<Ts808Solver> ts808Holder;
    double baseSampleRate = 0.0;           // committing thread
    unsigned int oversamplingSetting = 0;  // committing thread
    ModelHolderBase* currentHolder = &ts9Holder; // audio thread

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    ModelProcessor();
    ModelProcessor(const ModelProcessor&) = delete;
    ModelProcessor& operator=(const ModelProcessor&) = delete;

    // ---- Requests, any thread ----

    void SetRoutingAndOversampling(int inputs, int outputs, unsigned int oversampling) noexcept;
    void SetStateTS(unsigned int drive, unsigned int tone, unsigned int level) noexcept;
    void SetModelTS(int modded) noexcept;
    void SetInputGain(float value) noexcept;

    /** The block routines run with the instruction set the CPU reported when this engine was
        constructed; this chooses the other (tests compare the two). Avx2Fma falls back to the
        baseline on a CPU without it. */
    void UseInstructionSet(InstructionSet set) noexcept;
    InstructionSet CurrentInstructionSet() const noexcept;

    /** Every channel of both chains back to its rest state, filters cleared, at the start of
        the next block. */
    void ResetState() noexcept;

    /** Keeps a commit from seeing some of a group of requests without the others: requests
        made while one is alive are committed together, at the first commit after it ends. */
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(ModelProcessor& engineToBatch) noexcept;
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        ModelProcessor& engine;
    };

    // ---- Committing ----

    /** Sets the host rate and commits what is requested. It may wait for a commit in progress
        on another thread, and it finds the TS808 chain's bias point at the first rate: not for
        the audio thread. */
    void SetBaseSamplerate(double rate) noexcept;

    /** Derives and publishes what the requests since the last commit change; returns at once
        when another thread is committing. Any thread. */
    void Commit() noexcept;

    /** Called with the commit held whenever one starts deriving, or nullptr. A test uses it to
        hold a configuring thread inside a derivation. */
    void (*derivationHook)(void*) noexcept = nullptr;
    void* derivationHookContext = nullptr;

    // ---- Audio thread ----

    /** Processes one block in place through the current chain, with the newest configuration.
        False when the configuration selects no processing and the block passed unchanged. */
    bool Process(juce::AudioSampleBuffer& buffer) noexcept;

    /** Commits, then adopts the newest published configuration, if any. Called by Process. */
    void PullConfiguration() noexcept;

    /** Number of design stage derivations so far (a design stage rebuilt counts once). */
    unsigned long DerivationCount() const noexcept { return derivations.load(std::memory_order_relaxed); }

    /** The design stages the matrices are derived on. Committing thread, or once nothing runs. */
    const Ts9Body& Ts9Design() const noexcept { return ts9Design; }
    const Ts808Input& Ts808InputDesign() const noexcept { return ts808InputDesign; }
    const Ts808Body& Ts808BodyDesign() const noexcept { return ts808BodyDesign; }

private:
    /** The requests as one commit reads them. */
    struct Requests
    {
        std::uint64_t routing;  // the routine above 32 bits, the setting below
        std::uint64_t potState; // the packed steps, and bit 32 once pots were set
        int modded;
        std::uint64_t gain;
        InstructionSet instructionSet;
    };

    void Request() noexcept { requests.fetch_add(1, std::memory_order_seq_cst); }
    /** False when a batch was open or a request came in while reading. */
    bool ReadRequests(std::uint64_t seen, Requests& read) const noexcept;
    /** Commits with the gate held; derives and publishes even from torn requests when
        `mustPublish` (a new rate), but counts them committed only when whole. */
    void CommitHeld(bool mustPublish) noexcept;
    void Derive(const Requests& r) noexcept;
    void Publish() noexcept;
    /** The TS808 chain's bias point on silence, at the rate the two stages were derived for. */
    static void Settle(const Ts808Input& inputAtRate, const Ts808Body& bodyAtRate,
                       StageState<Ts808Input>& settledInput, StageState<Ts808Body>& settledBody) noexcept;
    template <class Holder, class Reset>
    static void RecoverUnphysical(Holder& holder, Reset&& reset) noexcept;
    void ResetChannels(const EngineConfiguration& c) noexcept;

    // Requests.
    std::atomic<std::uint64_t> requestedRouting{0};
    std::atomic<std::uint64_t> requestedPotState{0};
    std::atomic<int> requestedModded{0};
    std::atomic<std::uint64_t> requestedGain{0}; // float bits, and bit 32 once a gain was set
    std::atomic<InstructionSet> requestedInstructionSet;
    std::atomic<std::uint64_t> requests{0};
    std::atomic<int> openBatches{0};
    std::atomic<std::uint32_t> resets{0};

    // Committing side: whoever holds `committing`.
    std::atomic<bool> committing{false};
    std::atomic<std::uint64_t> committed{0};
    Ts9Body ts9Design;
    Ts808Input ts808InputDesign;
    Ts808Body ts808BodyDesign;
    std::uint64_t designPotState = 0;
    int designModded = 0;
    bool settled = false;
    EngineConfiguration pending;
    std::atomic<unsigned long> derivations{0};

    TripleBuffer<EngineConfiguration> published;

    // Audio side.
    StageState<Ts9Body> ts9Rest = StageState<Ts9Body>::Initial();
    double stateRate = 1.0; // the stage rate the live capacitor histories belong to
    std::uint32_t appliedSettles = 0;
    std::uint32_t appliedResets = 0;
};

} // namespace vek
