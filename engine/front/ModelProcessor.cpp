#include "engine/front/ModelProcessor.h"

#include "engine/circuit/PotentiometerLaw.h"
#include "engine/front/FloatingPointScope.h"

#include <algorithm>
#include <cmath>
#include <new>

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

} // namespace

ModelProcessor::ModelProcessor()
{
    pending.instructionSet = DetectInstructionSet();
    published.Fill(pending);
}

void ModelProcessor::UseInstructionSet(InstructionSet set) noexcept
{
    const std::lock_guard<std::mutex> lock(writerLock);
    // Never routines this CPU cannot run.
    pending.instructionSet = set == InstructionSet::Avx2Fma ? DetectInstructionSet() : set;
    Publish();
}

InstructionSet ModelProcessor::CurrentInstructionSet() noexcept
{
    const std::lock_guard<std::mutex> lock(writerLock);
    return pending.instructionSet;
}

void ModelProcessor::SetRoutingAndOversampling(int inputs, int outputs, unsigned int oversampling) noexcept
{
    const std::lock_guard<std::mutex> lock(writerLock);
    const unsigned int previousSetting = oversamplingSetting;
    const BlockRoutine previousRoutine = pending.routine;
    oversamplingSetting = oversampling == 0 ? 1u : oversampling;
    pending.routine = SelectRoutine(RoutingFor(inputs, outputs), oversamplingSetting);
    // A factor whose matrices could not be derived would run at the wrong rate: keep the old one.
    if (baseSampleRate != 0.0 && !ApplyRate(baseSampleRate))
    {
        oversamplingSetting = previousSetting;
        pending.routine = previousRoutine;
    }
    Publish();
}

void ModelProcessor::SetBaseSamplerate(double rate) noexcept
{
    // A rate below 1 Hz or not a number (or one whose stage rate overflows single precision)
    // is no audio rate: it would scale the kept states and the rest snapshot by 0 or NaN.
    if (!(rate >= 1.0) || !std::isfinite(static_cast<float>(StageRateFor(rate, 4))))
        return;
    const std::lock_guard<std::mutex> lock(writerLock);
    ApplyRate(rate);
    Publish();
}

bool ModelProcessor::ApplyRate(double rate) noexcept
{
    const FloatingPointScope floatingPointMode;
    baseSampleRate = rate;
    const double gainStep = 8.0 / rate;
    const double r = static_cast<double>(static_cast<float>(StageRateFor(rate, oversamplingSetting)));

    const bool ts9Changed = Differs(r, ts9Design.sampleRate);
    const bool inputChanged = Differs(r, ts808InputDesign.sampleRate);
    const bool bodyChanged = Differs(r, ts808BodyDesign.sampleRate);
    const float ratio = static_cast<float>(r / ts808InputDesign.sampleRate);

    // Derive on copies and commit only when every rebuild succeeded: after an allocation
    // failure the audio thread keeps the last complete matrix set, and since the design
    // stages keep their old rate, the next call at this rate derives them again.
    StageState<Ts808Input> settledInput;
    StageState<Ts808Body> settledBody;
    bool firstRealRate = false;
    try
    {
        Ts9Body ts9 = ts9Design;
        Ts808Input input = ts808InputDesign;
        Ts808Body body = ts808BodyDesign;
        if (ts9Changed)
        {
            ts9.sampleRate = r;
            ts9.UpdateMatrixes();
        }
        if (inputChanged)
        {
            input.sampleRate = r;
            input.UpdateMatrixes();
        }
        if (bodyChanged)
        {
            body.sampleRate = r;
            body.UpdateMatrixes();
        }
        firstRealRate = !settled && inputChanged;
        if (firstRealRate)
            Settle(input, body, settledInput, settledBody);

        // From here on nothing throws.
        derivations += static_cast<unsigned long>(ts9Changed) + static_cast<unsigned long>(inputChanged) +
                       static_cast<unsigned long>(bodyChanged);
        ts9Design = std::move(ts9);
        ts808InputDesign = std::move(input);
        ts808BodyDesign = std::move(body);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    pending.gainStep = gainStep;
    pending.stageRate = r;
    pending.ts9Body.Capture(ts9Design);
    pending.ts808Input.Capture(ts808InputDesign);
    pending.ts808Body.Capture(ts808BodyDesign);

    pending.settledInput.Rescale(ratio);
    pending.settledBody.Rescale(ratio);
    if (firstRealRate)
    {
        pending.settledInput = settledInput;
        pending.settledBody = settledBody;
        ++pending.settledCount;
        settled = true;
    }
    return true;
}

void ModelProcessor::Settle(const Ts808Input& inputAtRate, const Ts808Body& bodyAtRate,
                            StageState<Ts808Input>& settledInput, StageState<Ts808Body>& settledBody)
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

void ModelProcessor::SetStateTS(unsigned int drive, unsigned int tone, unsigned int level)
{
    const std::lock_guard<std::mutex> lock(writerLock);
    const FloatingPointScope floatingPointMode;
    const unsigned int potState = PackPotentiometers(drive, tone, level);

    Ts9Body ts9 = ts9Design;
    ts9.UpdateParams(potState);
    ts9.UpdateMatrixes();
    Ts808Body body = ts808BodyDesign;
    body.UpdateParams(potState);
    body.UpdateMatrixes();

    derivations += 2;
    ts9Design = std::move(ts9);
    ts808BodyDesign = std::move(body);
    pending.ts9Body.Capture(ts9Design);
    pending.ts808Body.Capture(ts808BodyDesign);
    Publish();
}

void ModelProcessor::SetModelTS(int modded) noexcept
{
    const std::lock_guard<std::mutex> lock(writerLock);
    const FloatingPointScope floatingPointMode;
    ts9Design.modded = modded;
    ts808BodyDesign.modded = modded;
    pending.modded = modded;
    // "Original" runs the TS808 chain, "Modded" the TS9 chain with its 10 k drive resistor.
    pending.ts808Current = modded == 0;
    Publish();
}

void ModelProcessor::SetInputGain(float value) noexcept
{
    const std::lock_guard<std::mutex> lock(writerLock);
    pending.targetInputGain = static_cast<double>(value) * 10.0;
    pending.targetOutputGain = 0.35;
    Publish();
}

void ModelProcessor::Publish() noexcept
{
    published.Back() = pending;
    published.Publish();
}

void ModelProcessor::PullConfiguration() noexcept
{
    if (!published.Acquire())
        return;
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

    for (Ts9Solver& solver : ts9Holder.solvers)
    {
        Ts9Body& body = solver.Stage<0>();
        c.ts9Body.ApplyTo(body);
        body.sampleRate = c.stageRate;
        body.modded = c.modded;
    }

    // One ratio per adopted configuration: with a block between rate changes this is the
    // ratio of the new to the old stage rate, and changes made between two blocks fold into one.
    const float ratio = static_cast<float>(c.stageRate / ts808StateRate);
    for (Ts808Solver& solver : ts808Holder.solvers)
    {
        Ts808Input& input = solver.Stage<0>();
        Ts808Body& body = solver.Stage<1>();
        c.ts808Input.ApplyTo(input);
        c.ts808Body.ApplyTo(body);
        input.sampleRate = body.sampleRate = c.stageRate;
        body.modded = c.modded;
        if (ratio != 1.0f) // exact either way; most configurations keep the rate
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
    ts808StateRate = c.stageRate;
    appliedSettles = c.settledCount;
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
