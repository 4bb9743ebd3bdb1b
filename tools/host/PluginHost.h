#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loading and running the plug-in binary as a host does: through the framework's
    VST 2 hosting, over the same ABI shim the plug-in is built with, or its VST 3
    hosting for a .vst3 bundle. Call on the message thread. */
namespace vekhost
{

/** The Vek.so built with this tree, or the one in ~/.vst when that is missing. */
juce::File defaultPluginFile();

/** Loads a VST 2 plug-in from a file, or a VST 3 one from a .vst3 bundle; nothing, with
    a reason in error, when it fails. */
std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& file, double sampleRate, int blockSize,
                                                juce::String& error);

/** Sets one input and one output bus of the given channel counts and prepares. */
bool prepare(juce::AudioPluginInstance& plugin, int inputs, int outputs, double sampleRate, int blockSize);

/** Runs input through the plug-in in blocks of blockSize, the way a host's audio
    callback would, and returns the output channels. The plug-in must be prepared. */
juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                int blockSize);

/** Sets parameter index to a normalised value, as host automation does. */
void setParameter(juce::AudioPluginInstance& plugin, int index, float value);

} // namespace vekhost
