// The four program slots: every parameter keeps one value per slot, and a program
// change points all of them at another slot and applies it to the engine.
#include "plugin/Processor.h"

#include "plugin/ProgramName.h"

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

Processor::SuspendedConfiguration::SuspendedConfiguration(Processor& processorToSuspend)
    : processor(processorToSuspend)
{
    processor.suspendProcessing(true);
    processor.configLock.enter();
}

Processor::SuspendedConfiguration::~SuspendedConfiguration()
{
    processor.configLock.exit();
    processor.suspendProcessing(false);
}

// VST 3 hosts change programs inside the process call: a program change is one store and
// a batch of engine requests, derived at the next block.
void Processor::setCurrentProgram(int index)
{
    if (!isProgramIndex(index))
        return;
    applyProgram(index);
}

void Processor::applyProgram(int index) noexcept
{
    currentProgram.store(index);
    applyEngineSteps({true, true, true, true});
}

const juce::String Processor::getProgramName(int index)
{
    if (!isProgramIndex(index))
        return {};
    // The returned copy is made before the lock is released, so a rename on another thread cannot
    // change the string halfway.
    const juce::ScopedLock lock(configLock);
    return programNames[static_cast<size_t>(index)];
}

void Processor::changeProgramName(int index, const juce::String& newName)
{
    if (!isProgramIndex(index))
        return;
    // Cleaned before locking, which leaves only the move to be done under the lock.
    auto name = statechunk::sanitiseName(newName);
    const juce::ScopedLock lock(configLock);
    programNames[static_cast<size_t>(index)] = std::move(name);
}
