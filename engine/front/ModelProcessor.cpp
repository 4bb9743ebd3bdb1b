#include "engine/front/ModelProcessor.h"

#include "engine/circuit/PotentiometerLaw.h"
#include "engine/front/FloatingPointScope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace vek
{

namespace
{

// Unordered pairs count as equal, so a NaN rate never triggers a rebuild.
bool Differs(double a, double b) noexcept
{
    return a < b || a > b;
}

// Channel counts are clamped to 0..2 first.
Routing RoutingFor(int inputs, int outputs) noexcept
{
    inputs = std::clamp(inputs, 0, 2);
    outputs = std::clamp(outputs, 0, 2);
    constexpr Routing byIndex[] = {Routing::None, Routing::None, Routing::None, Routing::MM,
                                   Routing::MS,   Routing::MM,   Routing::SS};
    return byIndex[outputs + 2 * inputs];
}

double StageRateFor(double rate, unsigned int setting) noexcept
{
    switch (setting)
    {
        case 1:
            return rate + rate;
        case 2:
            return rate * 4.0;
        case 3:
            return rate * 8.0;
        case 4:
            return rate * 16.0;
        default:
            return rate;
    }
}

// The bias point is found at a low rate, where the buffer's 10 ms coupling time constants
// take few samples, then carried to the real rate: at rest the capacitor histories are
// Gc * w and so scale with the rate, while voltages and currents stay. A run at the real
// rate then settles what the change of step leaves within the Newton tolerance.
constexpr double settleRate = 8000.0;
constexpr int settleSamples = 16000;
constexpr double polishSeconds = 0.2;

// Marks a request word that has been set at least once.
constexpr std::uint64_t setBit = std::uint64_t{1} << 32;
constexpr std::uint64_t lowBits = setBit - 1;

constexpr std::uint64_t PackRouting(BlockRoutine routine, unsigned int setting) noexcept
{
    return (static_cast<std::uint64_t>(routine) << 32) | setting;
}

} // namespace

ModelProcessor::ModelProcessor() : requestedInstructionSet(DetectInstructionSet())
{
    pending.instructionSet = requestedInstructionSet.load();
    published.Fill(pending);
}

void ModelProcessor::SetRoutingAndOversampling(int inputs, int outputs, unsigned int oversampling) noexcept
{
    const unsigned int setting = oversampling == 0 ? 1u : oversampling;
    requestedRouting.store(PackRouting(SelectRoutine(RoutingFor(inputs, outputs), setting), setting));
    Request();
}

void ModelProcessor::SetStateTS(unsigned int drive, unsigned int tone, unsigned int level) noexcept
{
    requestedPotState.store(setBit | PackPotentiometers(drive, tone, level));
    Request();
}

void ModelProcessor::SetModelTS(int modded) noexcept
{
    requestedModded.store(modded);
    Request();
}

void ModelProcessor::SetInputGain(float value) noexcept
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    requestedGain.store(setBit | bits);
    Request();
}

void ModelProcessor::UseInstructionSet(InstructionSet set) noexcept
{
    // Never routines this CPU cannot run.
    requestedInstructionSet.store(set == InstructionSet::Avx2Fma ? DetectInstructionSet() : set);
    Request();
}

InstructionSet ModelProcessor::CurrentInstructionSet() const noexcept
{
    return requestedInstructionSet.load();
}

void ModelProcessor::ResetState() noexcept
{
    resets.fetch_add(1);
}

ModelProcessor::ChangeBatch::ChangeBatch(ModelProcessor& engineToBatch) noexcept : engine(engineToBatch)
{
    engine.openBatches.fetch_add(1);
}

ModelProcessor::ChangeBatch::~ChangeBatch()
{
    engine.openBatches.fetch_sub(1);
}

bool ModelProcessor::ReadRequests(std::uint64_t seen, Requests& read) const noexcept
{
    // Every request bumps the count after its store, so an unchanged count with no batch
    // open before or after means the words belong together.
    if (openBatches.load() != 0)
        return false;
    read.routing = requestedRouting.load();
    read.potState = requestedPotState.load();
    read.modded = requestedModded.load();
    read.gain = requestedGain.load();
    read.instructionSet = requestedInstructionSet.load();
    return openBatches.load() == 0 && requests.load() == seen;
}

void ModelProcessor::Commit() noexcept
{
    while (requests.load() != committed.load(std::memory_order_relaxed))
    {
        if (committing.exchange(true))
            return; // the thread inside looks again before it leaves
        const std::uint64_t before = committed.load(std::memory_order_relaxed);
        CommitHeld(false);
        committing.store(false);
        if (committed.load(std::memory_order_relaxed) == before)
            return; // torn by a batch or a request meanwhile: the next block commits
    }
}

void ModelProcessor::SetBaseSamplerate(double rate) noexcept
{
    // A rate below 1 Hz or not a number (or one whose stage rate overflows single precision)
    // is no audio rate: it would scale the kept states and the rest snapshot by 0 or NaN.
    if (!(rate >= 1.0) || !std::isfinite(static_cast<float>(StageRateFor(rate, 4))))
        return;
    while (committing.exchange(true))
        std::this_thread::yield();
    baseSampleRate = rate;
    pending.gainStep = 8.0 / rate;
    CommitHeld(true);
    committing.store(false);
    Commit();
}

void ModelProcessor::CommitHeld(bool mustPublish) noexcept
{
    const std::uint64_t seen = requests.load();
    Requests read;
    const bool whole = ReadRequests(seen, read);
    if (!whole && !mustPublish)
        return;
    Derive(read);
    Publish();
    if (whole)
        committed.store(seen, std::memory_order_relaxed);
}

void ModelProcessor::Derive(const Requests& r) noexcept
{
    const FloatingPointScope floatingPointMode;
    if (derivationHook != nullptr)
        derivationHook(derivationHookContext);

    const auto setting = static_cast<unsigned int>(r.routing & lowBits);
    oversamplingSetting = setting;
    pending.routine = static_cast<BlockRoutine>(r.routing >> 32);
    pending.instructionSet = r.instructionSet;
    pending.modded = r.modded;
    // "Original" runs the TS808 chain, "Modded" the TS9 chain with its 10 k drive resistor.
    pending.ts808Current = r.modded == 0;
    if ((r.gain & setBit) != 0)
    {
        float gain;
        const auto bits = static_cast<std::uint32_t>(r.gain & lowBits);
        std::memcpy(&gain, &bits, sizeof gain);
        pending.targetInputGain = static_cast<double>(gain) * 10.0;
        pending.targetOutputGain = 0.35;
    }

    // The potentiometer law is cheap and applies at once; the matrices follow once a rate is known.
    ts9Design.modded = r.modded;
    ts808BodyDesign.modded = r.modded;
    const bool potsChanged = (r.potState & setBit) != 0 && (r.potState != designPotState || r.modded != designModded);
    if (potsChanged)
    {
        const auto packed = static_cast<unsigned int>(r.potState & lowBits);
        ts9Design.UpdateParams(packed);
        ts808BodyDesign.UpdateParams(packed);
        designPotState = r.potState;
    }
    designModded = r.modded;
    if (baseSampleRate == 0.0)
        return;

    const double rate = static_cast<double>(static_cast<float>(StageRateFor(baseSampleRate, setting)));
    const bool ts9Changed = Differs(rate, ts9Design.sampleRate) || potsChanged;
    const bool inputChanged = Differs(rate, ts808InputDesign.sampleRate);
    const bool bodyChanged = Differs(rate, ts808BodyDesign.sampleRate) || potsChanged;
    const float ratio = static_cast<float>(rate / ts808InputDesign.sampleRate);
    if (ts9Changed)
    {
        ts9Design.sampleRate = rate;
        ts9Design.UpdateMatrixes();
        pending.ts9Body.Capture(ts9Design);
    }
    if (inputChanged)
    {
        ts808InputDesign.sampleRate = rate;
        ts808InputDesign.UpdateMatrixes();
        pending.ts808Input.Capture(ts808InputDesign);
    }
    if (bodyChanged)
    {
        ts808BodyDesign.sampleRate = rate;
        ts808BodyDesign.UpdateMatrixes();
        pending.ts808Body.Capture(ts808BodyDesign);
    }
    derivations.fetch_add(static_cast<unsigned long>(ts9Changed) + static_cast<unsigned long>(inputChanged) +
                              static_cast<unsigned long>(bodyChanged),
                          std::memory_order_relaxed);
    pending.stageRate = rate;

    if (inputChanged)
    {
        pending.settledInput.Rescale(ratio);
        pending.settledBody.Rescale(ratio);
        // The first real rate: the bias point, found once (SetBaseSamplerate, never the audio thread).
        if (!settled)
        {
            Settle(ts808InputDesign, ts808BodyDesign, pending.settledInput, pending.settledBody);
            ++pending.settledCount;
            settled = true;
        }
    }
}

void ModelProcessor::Settle(const Ts808Input& inputAtRate, const Ts808Body& bodyAtRate,
                            StageState<Ts808Input>& settledInput, StageState<Ts808Body>& settledBody) noexcept
{
    Ts808Input input = inputAtRate;
    Ts808Body body = bodyAtRate;
    input.sampleRate = body.sampleRate = settleRate;
    input.UpdateMatrixes();
    body.UpdateMatrixes();
    StageState<Ts808Input>::Initial().ApplyTo(input);
    StageState<Ts808Body>::Initial().ApplyTo(body);

    for (int n = 0; n < settleSamples; ++n)
        SolveChain(input, body);

    const float ratio = static_cast<float>(inputAtRate.sampleRate / settleRate);
    input.RescaleState(ratio);
    body.RescaleState(ratio);
    StageCoefficients<Ts808Input> inputCoefficients;
    StageCoefficients<Ts808Body> bodyCoefficients;
    inputCoefficients.Capture(inputAtRate);
    bodyCoefficients.Capture(bodyAtRate);
    inputCoefficients.ApplyTo(input);
    bodyCoefficients.ApplyTo(body);
    const auto polishSamples = static_cast<long>(polishSeconds * inputAtRate.sampleRate);
    for (long n = 0; n < polishSamples; ++n)
        SolveChain(input, body);

    settledInput.Capture(input);
    settledBody.Capture(body);
}

void ModelProcessor::Publish() noexcept
{
    published.Back() = pending;
    published.Publish();
}

void ModelProcessor::PullConfiguration() noexcept
{
    Commit();
    if (published.Acquire())
    {
        const EngineConfiguration& c = published.Front();

        const auto configure = [&c](auto& holder)
        {
            holder.SetRoutine(c.routine, c.instructionSet);
            holder.targetInputGain = c.targetInputGain;
            holder.targetOutputGain = c.targetOutputGain;
            holder.gainStep = c.gainStep;
        };
        configure(ts9Holder);
        configure(ts808Holder);
        currentHolder = c.ts808Current ? static_cast<ModelHolderBase*>(&ts808Holder) : &ts9Holder;

        // The capacitor histories follow the companion conductances, which scale with the
        // rate: one ratio per adopted configuration, the new stage rate over the one the
        // histories were last expressed at. Most configurations keep the rate.
        const float ratio = static_cast<float>(c.stageRate / stateRate);
        for (Ts9Solver& solver : ts9Holder.solvers)
        {
            Ts9Body& body = solver.Stage<0>();
            c.ts9Body.ApplyTo(body);
            body.sampleRate = c.stageRate;
            body.modded = c.modded;
            if (ratio != 1.0f)
                body.RescaleState(ratio);
        }
        for (Ts808Solver& solver : ts808Holder.solvers)
        {
            Ts808Input& input = solver.Stage<0>();
            Ts808Body& body = solver.Stage<1>();
            c.ts808Input.ApplyTo(input);
            c.ts808Body.ApplyTo(body);
            input.sampleRate = body.sampleRate = c.stageRate;
            body.modded = c.modded;
            if (ratio != 1.0f)
            {
                input.RescaleState(ratio);
                body.RescaleState(ratio);
            }
            if (c.settledCount != appliedSettles)
            {
                c.settledInput.ApplyTo(input);
                c.settledBody.ApplyTo(body);
                solver.ResetFilters();
            }
        }
        stateRate = c.stageRate;
        appliedSettles = c.settledCount;
    }

    const std::uint32_t resetCount = resets.load(std::memory_order_relaxed);
    if (resetCount != appliedResets)
    {
        appliedResets = resetCount;
        ResetChannels(published.Front());
    }
}

void ModelProcessor::ResetChannels(const EngineConfiguration& c) noexcept
{
    for (Ts9Solver& solver : ts9Holder.solvers)
    {
        ts9Rest.ApplyTo(solver.Stage<0>());
        solver.ResetFilters();
    }
    for (Ts808Solver& solver : ts808Holder.solvers)
    {
        c.settledInput.ApplyTo(solver.Stage<0>());
        c.settledBody.ApplyTo(solver.Stage<1>());
        solver.ResetFilters();
    }
}

bool ModelProcessor::Process(juce::AudioSampleBuffer& buffer) noexcept
{
    PullConfiguration();
    if (published.Front().routine == BlockRoutine::X0)
        return false;
    currentHolder->Process(buffer);

    // A NaN, an infinity or a state beyond what the circuit can hold would otherwise stay in
    // the chain for good.
    if (currentHolder == &ts808Holder)
    {
        const EngineConfiguration& c = published.Front();
        RecoverUnphysical(ts808Holder,
                          [&c](Ts808Solver& solver)
                          {
                              c.settledInput.ApplyTo(solver.Stage<0>());
                              c.settledBody.ApplyTo(solver.Stage<1>());
                          });
    }
    else
    {
        RecoverUnphysical(ts9Holder, [this](Ts9Solver& solver) { ts9Rest.ApplyTo(solver.Stage<0>()); });
    }
    return true;
}

template <class Holder, class Reset>
void ModelProcessor::RecoverUnphysical(Holder& holder, Reset&& reset) noexcept
{
    for (auto& solver : holder.solvers)
    {
        if (!solver.IsFinite() || !solver.IsInPhysicalRange())
        {
            reset(solver);
            solver.ResetFilters();
        }
    }
}

} // namespace vek
