#pragma once

#include "plugin/Processor.h"

#include <array>
#include <memory>
#include <string>

namespace vektest
{

/** Sets the processor's buses as a wrapper would for the host's channel counts, then
    prepares it. */
inline bool prepare(Processor& processor, int inputs, int outputs, double rate = 48000.0, int block = 256)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(inputs));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(outputs));
    const bool accepted = processor.setBusesLayout(layout);
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    return accepted;
}

/** A chunk in the framework's binary XML wrapping around any text, well formed or not. */
inline juce::MemoryBlock wrap(const std::string& text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out(chunk, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.size() + 1));
    out.write(text.data(), text.size());
    out.writeByte(0);
    out.flush();
    return chunk;
}

/** A document in the state format with the given program elements inside <programs>. */
inline std::string document(const std::string& programs, const std::string& rootAttributes = "cprog=\"0\"")
{
    return "<Vek " + rootAttributes + "><programs>" + programs + "</programs></Vek>";
}

inline void load(Processor& processor, const std::string& text)
{
    const auto chunk = wrap(text);
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

/** Everything a state chunk may change, for comparing before and after. */
struct Snapshot
{
    int currentProgram = 0;
    std::array<juce::String, 4> names;
    std::array<std::array<float, 4>, 8> plain{};
    std::array<int, 8> programIndex{};

    explicit Snapshot(Processor& p) : currentProgram(p.getCurrentProgram())
    {
        for (int s = 0; s < 4; ++s)
            names[static_cast<size_t>(s)] = p.getProgramName(s);
        for (size_t i = 0; i < 8; ++i)
        {
            programIndex[i] = p.params[i]->liveSlot();
            for (size_t s = 0; s < 4; ++s)
                plain[i][s] = p.params[i]->programValues[s].load();
        }
    }

    bool operator==(const Snapshot& o) const
    {
        return currentProgram == o.currentProgram && names == o.names && plain == o.plain &&
               programIndex == o.programIndex;
    }
};

inline float plain(Processor& p, int parameter, int slot)
{
    return p.params[static_cast<size_t>(parameter)]->programValues[static_cast<size_t>(slot)].load();
}

/** A stereo test block: a decaying sine on the left, a different one on the right. */
inline juce::AudioBuffer<float> testBlock(int channels, int samples)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            b.setSample(ch, n, 0.4f * std::sin(0.05f * static_cast<float>(n) * static_cast<float>(ch + 1)));
    return b;
}

inline bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel,
                        int otherChannel)
{
    for (int n = 0; n < a.getNumSamples(); ++n)
        if (a.getSample(channel, n) != b.getSample(otherChannel, n))
            return false;
    return true;
}

/** True when channel `channel` of `out` is channel `inChannel` of `in` late by `delay` samples,
    with `before` (the previous block's input, or silence) ahead of it. */
inline bool delayedBy(const juce::AudioBuffer<float>& out, int channel, const juce::AudioBuffer<float>& in,
                      int inChannel, int delay, const juce::AudioBuffer<float>* before = nullptr)
{
    const int n = out.getNumSamples();
    for (int k = 0; k < n; ++k)
    {
        float expected = 0.0f;
        if (k >= delay)
            expected = in.getSample(inChannel, k - delay);
        else if (before != nullptr)
            expected = before->getSample(inChannel, before->getNumSamples() - delay + k);
        if (out.getSample(channel, k) != expected)
            return false;
    }
    return true;
}

} // namespace vektest
