#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace Vst2
{
struct AEffect;
}

/** The plug-in as the VST 2 ABI presents it, read from its AEffect and dispatcher. */
namespace vekhost
{

struct Descriptor
{
    std::int32_t magic = 0;
    std::int32_t uniqueId = 0;
    std::int32_t version = 0;
    std::int32_t numInputs = 0;
    std::int32_t numOutputs = 0;
    std::int32_t numPrograms = 0;
    std::int32_t numParams = 0;
    std::int32_t initialDelay = 0;
    bool hasEditor = false;
    bool canReplacing = false;
    bool programChunks = false;
    bool isSynth = false;
    std::intptr_t category = 0;
    std::intptr_t vendorVersion = 0;
    std::intptr_t tailSize = 0;
    juce::String effectName, vendor, product;
};

/** Reads the descriptor of a loaded VST 2 plug-in. */
Descriptor describe(juce::AudioPluginInstance& plugin);

/** A parameter's name, display text and label exactly as the plug-in writes them
    into the host's buffers (the framework's host trims them). */
struct ParameterTexts
{
    juce::String name, display, label;
};
ParameterTexts parameterTexts(juce::AudioPluginInstance& plugin, int index);

/** The plug-in's answer to an effCanDo query. */
std::intptr_t canDo(juce::AudioPluginInstance& plugin, const char* capability);

/** Offers a speaker arrangement of the given channel counts (effSetSpeakerArrangement)
    and returns whether the plug-in accepts it. */
bool offerSpeakers(juce::AudioPluginInstance& plugin, int inputs, int outputs);

/** The same, straight to an effect a host opened from the binary's entry point. */
bool offerSpeakers(Vst2::AEffect* effect, int inputs, int outputs);

/** Switches the plug-in's own bypass (effSetBypass), as a host's bypass button does. */
void setBypass(juce::AudioPluginInstance& plugin, bool bypassed);

/** The plug-in's bank chunk exactly as it answers effGetChunk. */
juce::MemoryBlock bankChunk(juce::AudioPluginInstance& plugin);

/** The four-character code as text ('Vek2' gives "Vek2"). */
juce::String fourCharacters(std::int32_t code);

} // namespace vekhost
