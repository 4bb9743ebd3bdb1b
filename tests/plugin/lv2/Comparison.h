#pragma once

// What the LV2 tests compare against: the VST 2 binary of this build, loaded by the
// headless host's code, and the same one-second phrase for every format.
#include "DemoPhrase.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vektest::lv2
{

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

#define VEK_URI "https://pellivox.com/plugins/vek"

struct ConfigurationCase
{
    const char* uri;
    int inputs, outputs;
};
inline constexpr ConfigurationCase configurationCases[] = {
    {VEK_URI "/mono", 1, 1},
    {VEK_URI "/stereo", 2, 2},
    {VEK_URI "/mono-to-stereo", 1, 2},
};

/** Port symbols in parameter order: hosts store them in sessions and presets. */
inline constexpr const char* symbols[] = {"vek", "drive", "tone", "level", "input_gain", "processing", "quality", "model"};

inline std::unique_ptr<juce::AudioPluginInstance> loadVst2(int inputs = 2, int outputs = 2)
{
    juce::String error;
    auto plugin = vekhost::load(vekhost::defaultPluginFile(), rate, blockSize, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        EXPECT_TRUE(vekhost::prepare(*plugin, inputs, outputs, rate, blockSize));
    }
    return plugin;
}

/** One second of the demo phrase, and a delayed copy on the second channel. */
inline juce::AudioBuffer<float> input(int channels)
{
    const auto phrase = vekhost::demoPhrase(rate);
    juce::AudioBuffer<float> b(channels, static_cast<int>(rate));
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < b.getNumSamples(); ++n)
            b.setSample(ch, n, phrase.getSample(0, (n + 4000 * ch) % phrase.getNumSamples()));
    return b;
}

inline bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch), sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

/** The dry input, late by the reported latency, on every output. */
inline bool dryAndLate(const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in)
{
    constexpr int latency = 15;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int k = 0; k < out.getNumSamples(); ++k)
        {
            const int from = std::min(ch, in.getNumChannels() - 1);
            if (out.getSample(ch, k) != (k < latency ? 0.0f : in.getSample(from, k - latency)))
                return false;
        }
    return true;
}

} // namespace vektest::lv2
