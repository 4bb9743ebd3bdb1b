/*
 * Takes a plug-in from file to rendered audio. The order is load, then prepare, then render,
 * because render sizes its buffers from the channel counts that prepare has settled. Parameters
 * are set directly on the instance.
 */
#include "PluginHost.h"

#ifndef VEK_DEFAULT_PLUGIN
#define VEK_DEFAULT_PLUGIN ""
#endif

namespace vekhost
{

juce::File defaultPluginFile()
{
    const juce::File built(juce::String(VEK_DEFAULT_PLUGIN));
    // Only the built file is checked; the path in the home directory is returned whether or not it
    // exists.
    if (built.existsAsFile())
        return built;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".vst/Vek.so");
}

std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& file, double sampleRate, int blockSize,
                                                juce::String& error)
{
    juce::VSTPluginFormat vst2;
    juce::VST3PluginFormat vst3;
    const bool isVst3 = file.hasFileExtension(".vst3");
    juce::AudioPluginFormat& format = isVst3 ? static_cast<juce::AudioPluginFormat&>(vst3) : vst2;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, file.getFullPathName());
    if (types.isEmpty())
    {
        error = (isVst3 ? "no VST 3 plug-in in " : "no VST 2 plug-in in ") + file.getFullPathName();
        return nullptr;
    }
    // A file may hold several plug-ins; the first one found is used. From here on the format fills
    // in error.
    return format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
}

bool prepare(juce::AudioPluginInstance& plugin, int inputs, int outputs, double sampleRate, int blockSize)
{
    // The bus layout may only change while the plug-in is not prepared. If the layout is refused,
    // the plug-in stays released.
    plugin.releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(inputs));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(outputs));
    if (!plugin.setBusesLayout(layout))
        return false;
    plugin.prepareToPlay(sampleRate, blockSize);
    return plugin.getTotalNumInputChannels() == inputs && plugin.getTotalNumOutputChannels() == outputs;
}

juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                int blockSize)
{
    const int inputs = plugin.getTotalNumInputChannels();
    const int outputs = plugin.getTotalNumOutputChannels();
    const int length = input.getNumSamples();
    juce::AudioBuffer<float> output(outputs, length);
    // processBlock works in place, so the block needs room for whichever side has more channels.
    juce::AudioBuffer<float> block(std::max(inputs, outputs), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const int count = std::min(blockSize, length - start);
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488. The
        // final argument keeps the memory already allocated.
        block.setSize(block.getNumChannels(), count, false, false, true);
        block.clear();
        // When the input has fewer channels than the plug-in, its last channel is repeated, so
        // mono feeds both sides of a stereo input.
        for (int ch = 0; ch < inputs; ++ch)
            block.copyFrom(ch, 0, input, std::min(ch, input.getNumChannels() - 1), start, count);
        plugin.processBlock(block, midi);
        for (int ch = 0; ch < outputs; ++ch)
            output.copyFrom(ch, start, block, ch, 0, count);
    }
    return output;
}

void setParameter(juce::AudioPluginInstance& plugin, int index, float value)
{
    // The index must be that of an existing parameter. setValue does not notify parameter
    // listeners.
    plugin.getParameters()[index]->setValue(value);
}

} // namespace vekhost
