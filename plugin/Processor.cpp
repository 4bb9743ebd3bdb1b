#include "plugin/Processor.h"

#include "editor/Editor.h"
#include "engine/front/FloatingPointScope.h"
#include "plugin/Conversions.h"
#include "plugin/FactoryBank.h"
#include "plugin/StateChunk.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ParameterSpec
{
    const char* name;
    float defaultValue;
};

// Index order is the host's parameter order and each parameter's paramId.
const ParameterSpec parameterSpecs[Processor::numParameters] = {
    {"Vek", 1.0f},         {"TS Drive", 0.0f},   {"TS Tone", 0.5f}, {"TS Level", 1.0f},
    {"Input Gain", 0.33f}, {"Processing", 0.0f}, {"Quality", 1.0f}, {"TS Model", 0.0f},
};

} // namespace

Processor::Processor()
{
    setLatencySamples(latencySamples);

    params.resize(numParameters, nullptr);
    for (int i = 0; i < numParameters; ++i)
    {
        auto* parameter =
            new FloatParameter(*this, parameterSpecs[i].name, parameterSpecs[i].defaultValue, i);
        // The same pointer is kept here with its concrete type, which gives the apply steps access
        // to plain values.
        params[static_cast<size_t>(i)] = parameter;
        addParameter(parameter);
    }

    // The built-in bank goes the way of a host's chunk, so it is read by the same rules.
    juce::MemoryBlock chunk;
    // This has to follow the loop, since applying a state reads the entries of params.
    statechunk::wrapText({factoryBankXml, factoryBankXmlSize}, chunk);
    setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

Processor::~Processor() = default;

const juce::String Processor::getName() const
{
    return "Vek 1.1";
}

void Processor::applyEngineSteps(EngineSteps steps) noexcept
{
    // Each change bumps the version after storing its value. A push that finds the version
    // moved under it pushes again, so the last push of every step has read the last values,
    // whichever threads changed them at once. The batch keeps a commit from taking half of it.
    settingsVersion.fetch_add(1);
    const vek::ModelProcessor::ChangeBatch batch(engine);
    for (;;)
    {
        const std::uint64_t seen = settingsVersion.load();
        if (steps.routing)
            applyRoutingStep();
        if (steps.model)
            applyModelStep();
        if (steps.pots)
            applyPotState();
        if (steps.programGain)
            applyInputGain(params[inputGain]->getValue());
        if (settingsVersion.load() == seen)
            return;
    }
}

void Processor::applyRoutingStep() noexcept
{
    const float on = params[vekOn]->livePlain();
    const int numInputs = lastNumInputs.load();
    const int n = numInputs >= 2 ? vek::truncToInt(params[processing]->livePlain() + 1.0f) : numInputs;
    const int inputs = vek::truncToInt(static_cast<float>(n) * on);
    const int outputs = vek::truncToInt(static_cast<float>(lastNumOutputs.load()) * on);
    const float q = params[quality]->livePlain();
    const unsigned int setting = vek::truncToUnsigned(q + q);

    engine.SetRoutingAndOversampling(inputs, outputs, setting);
}

void Processor::applyModelStep() noexcept
{
    engine.SetModelTS(vek::truncToInt(params[tsModel]->livePlain()));
}

void Processor::applyPotState() noexcept
{
    engine.SetStateTS(vek::truncToUnsigned(params[tsDrive]->livePlain()),
                      vek::truncToUnsigned(params[tsTone]->livePlain()),
                      vek::truncToUnsigned(params[tsLevel]->livePlain()));
}

void Processor::applyInputGain(float normalisedGain) noexcept
{
    engine.SetInputGain(normalisedGain);
}

void Processor::prepareToPlay(double sampleRate, int)
{
    const juce::ScopedLock lock(configLock);

    // Hosts prepare with 0 before they know the rate; such a rate would make the
    // ramp step infinite and the derivation singular, so the last usable one stays.
    if (!(std::isfinite(sampleRate) && sampleRate > 0.0))
    {
        if (lastGoodSampleRate == 0.0)
            return; // no rate yet: the engine stays in pass-through
        sampleRate = lastGoodSampleRate;
    }
    lastGoodSampleRate = sampleRate;
    prepared.store(true, std::memory_order_release);

    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    if (outputs != lastNumOutputs.load() || inputs != lastNumInputs.load())
    {
        lastNumOutputs.store(outputs);
        lastNumInputs.store(inputs);
        EngineSteps routing;
        routing.routing = true;
        applyEngineSteps(routing);
    }
    engine.SetBaseSamplerate(sampleRate);
}

void Processor::reset()
{
    engine.ResetState();
    dryResetRequested.store(true);
}

void Processor::releaseResources() {}

void Processor::processBlock(juce::AudioSampleBuffer& buffer, juce::MidiBuffer&)
{
    const vek::FloatingPointScope floatingPointScope;
    if (dryResetRequested.load(std::memory_order_relaxed) && dryResetRequested.exchange(false))
        dryDelay.Clear();
    const int inputs = getTotalNumInputChannels();
    dryDelay.Remember(buffer, inputs);
    if (engine.Process(buffer))
    {
        dryDelay.Commit();
        return;
    }
    // Off: the dry input, late by the latency the host compensates, on every output.
    if (prepared.load(std::memory_order_acquire))
        dryDelay.Delay(buffer, inputs);
    copyInputToSpareOutputs(buffer);
}

void Processor::processBlockBypassed(juce::AudioSampleBuffer& buffer, juce::MidiBuffer&)
{
    if (dryResetRequested.load(std::memory_order_relaxed) && dryResetRequested.exchange(false))
        dryDelay.Clear();
    if (prepared.load(std::memory_order_acquire))
        dryDelay.Delay(buffer, getTotalNumInputChannels());
    copyInputToSpareOutputs(buffer);
}

void Processor::copyInputToSpareOutputs(juce::AudioSampleBuffer& buffer) const noexcept
{
    // The buffer may hold fewer channels than the layout has outputs. With one input and two
    // outputs, only channel 1 is filled.
    const int end = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int channel = getTotalNumInputChannels(); channel < end; ++channel)
        buffer.copyFrom(channel, 0, buffer, 0, 0, buffer.getNumSamples());
}

const juce::String Processor::getInputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

const juce::String Processor::getOutputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

bool Processor::isInputChannelStereoPair(int) const
{
    return true;
}

bool Processor::isOutputChannelStereoPair(int) const
{
    return true;
}

bool Processor::silenceInProducesSilenceOut() const
{
    return false;
}

double Processor::getTailLengthSeconds() const
{
    return 0.0;
}

bool Processor::acceptsMidi() const
{
    return false;
}

bool Processor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor(*this);
}

bool Processor::hasEditor() const
{
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The JUCE wrapper calls this for a new plug-in instance and takes ownership of the object.
    return new Processor();
}
