// The four program slots: every parameter keeps one value per slot, and a program
// change points all of them at another slot and applies it to the engine.
#include "plugin/Processor.h"

namespace
{
bool isProgramIndex(int index) noexcept
{
    return index >= 0 && index < Processor::numPrograms;
}
} // namespace

int Processor::getNumPrograms()
{
    return numPrograms;
}

int Processor::getCurrentProgram()
{
    return currentProgram.load(std::memory_order_relaxed);
}

void Processor::setCurrentProgram(int index)
{
    if (!isProgramIndex(index))
        return;

    // The VST 2 wrapper outputs silence while suspended, so no block runs on a half
    // applied program. Taking the callback lock here, even under configLock (from
    // setStateInformation), cannot deadlock: its other holder, the audio thread,
    // never waits for configLock.
    suspendProcessing(true);
    {
        const juce::ScopedLock lock(configLock);
        for (auto* parameter : params)
            parameter->programIndex.store(index, std::memory_order_relaxed);
        currentProgram.store(index, std::memory_order_relaxed);

        applyRoutingStep();
        applyModelStep();
        applyPotState();
        applyInputGain(params[inputGain]->getValue());
    }
    suspendProcessing(false);
}

const juce::String Processor::getProgramName(int index)
{
    if (!isProgramIndex(index))
        return {};
    const juce::ScopedLock lock(configLock);
    return programNames[static_cast<size_t>(index)];
}

void Processor::changeProgramName(int index, const juce::String& newName)
{
    if (!isProgramIndex(index))
        return;
    const juce::ScopedLock lock(configLock);
    programNames[static_cast<size_t>(index)] = newName;
}
