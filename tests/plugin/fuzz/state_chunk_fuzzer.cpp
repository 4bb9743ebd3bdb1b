// libFuzzer target: arbitrary bytes as a host's state chunk. Every chunk must be read
// or rejected without a sanitizer report, and whatever was read must survive saving:
// after one save and load (where an input gain may move by one rounding step), a
// second save and load must change nothing.
#include "plugin/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
juce::MemoryBlock save(Processor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    return chunk;
}

void load(Processor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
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

    // A fresh instance per input, so that every finding reproduces from its input alone.
    const auto processor = std::make_unique<Processor>();
    processor->setStateInformation(data, static_cast<int>(size));
    const auto once = save(*processor);

    // Every saved document sets all slots, so the checking instance can be reused.
    static Processor checker;
    load(checker, once);
    const auto twice = save(checker);
    load(checker, twice);
    if (save(checker) != twice)
        std::abort();
    return 0;
}
