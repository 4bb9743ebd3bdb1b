// libFuzzer target: arbitrary bytes as a host's state chunk, read and applied by one
// processor kept for the whole run, as a host keeps its instance. A rejected chunk
// must change nothing, not even the current program; an accepted one must be written
// and read back to the same bytes. Anything else aborts, as a sanitizer report does.
//
// The processor carries each input's state into the next, so a finding may need the
// inputs before it; the run's seed replays the whole sequence.
#include "plugin/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>

namespace
{
juce::MemoryBlock save(Processor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    return chunk;
}

/** The processor and what it held after the last accepted input. */
struct Instance
{
    Processor processor;
    juce::MemoryBlock state;
    int program = 0;

    Instance()
    {
        // Prepared, so that applying a chunk configures the engine's real routing.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(juce::AudioChannelSet::stereo());
        layout.outputBuses.add(juce::AudioChannelSet::stereo());
        processor.setBusesLayout(layout);
        processor.setRateAndBufferSizeDetails(48000.0, 256);
        processor.prepareToPlay(48000.0, 256);
        remember();
    }

    void remember()
    {
        state = save(processor);
        program = processor.getCurrentProgram();
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Kept for the whole run, as in a host process.
    static const juce::ScopedJuceInitialiser_GUI framework;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    static Instance instance;
    auto& processor = instance.processor;

    if (!processor.loadStateChunk(data, static_cast<int>(size)))
    {
        if (processor.getCurrentProgram() != instance.program || save(processor) != instance.state)
            std::abort(); // a rejected chunk changed the state
        return 0;
    }

    instance.remember();
    if (!processor.loadStateChunk(instance.state.getData(), static_cast<int>(instance.state.getSize())) ||
        save(processor) != instance.state)
        std::abort(); // a written chunk did not read back to itself
    return 0;
}
