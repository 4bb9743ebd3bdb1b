// The built Vek.so keeps both chains within the swing their circuit allows for every hostile
// input, rate, quality, input gain and drive, and silence comes back after quality switches,
// program and parameter bursts and a 1 Hz rate. The bounds are derived in support/OutputBound.h.
#include "PluginHost.h"
#include "support/OutputBound.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace vektest;

namespace
{

// Parameter indices, normalised values.
constexpr int drive = 1;
constexpr int tone = 2;
constexpr int level = 3;
constexpr int inputGain = 4;
constexpr int processing = 5;
constexpr int quality = 6;
constexpr int model = 7;

constexpr int rowLength = 4096;
constexpr int blockSize = 256;
constexpr unsigned toneStep = 16;
constexpr float gains[] = {0.33f, 0.6f, 1.0f};

std::unique_ptr<juce::AudioPluginInstance> LoadStereo(double rate, int block)
{
    juce::String error;
    auto plugin = vekhost::load(vekhost::defaultPluginFile(), rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr || !vekhost::prepare(*plugin, 2, 2, rate, block))
        return nullptr;
    vekhost::setParameter(*plugin, processing, 1.0f);
    return plugin;
}

float ModelValue(Chain chain)
{
    return chain == Chain::Ts9 ? 1.0f : 0.0f;
}

juce::AudioBuffer<float> Silence(int length)
{
    juce::AudioBuffer<float> b(2, length);
    b.clear();
    return b;
}

/** Peak after one second of silence, over the next tenth of a second. */
float SilencePeakAfterOneSecond(juce::AudioPluginInstance& plugin, double rate, int block)
{
    vekhost::render(plugin, Silence(static_cast<int>(rate)), block);
    Findings tail;
    Inspect(vekhost::render(plugin, Silence(static_cast<int>(rate / 10.0)), block), 0, tail);
    return tail.firstNonFinite >= 0 ? INFINITY : tail.peak;
}

class BoundedOutput : public testing::TestWithParam<double>
{
};

// One instance per rate, as a session would keep it: the rows run in a fixed order and each
// starts where the one before left the circuit.
TEST_P(BoundedOutput, ForEveryModelQualityInputGainAndDrive)
{
    const double rate = GetParam();
    auto plugin = LoadStereo(rate, blockSize);
    ASSERT_NE(plugin, nullptr);
    vekhost::setParameter(*plugin, tone, 0.5f);
    vekhost::setParameter(*plugin, level, 1.0f);

    juce::AudioBuffer<float> inputs[std::size(allSignals)];
    for (std::size_t s = 0; s < std::size(allSignals); ++s)
        inputs[s] = Make(allSignals[s], rate, rowLength);

    // A chain's input gain ramps (by 8 per second, the gain being ×10 the normalised value) only
    // while that chain plays: silence runs until the chain just selected has reached it.
    double rampedGain[2] = {0.0, 0.0};
    for (float gain : gains)
    {
        vekhost::setParameter(*plugin, inputGain, gain);
        for (Chain chain : {Chain::Ts9, Chain::Ts808})
        {
            vekhost::setParameter(*plugin, model, ModelValue(chain));
            double& ramped = rampedGain[chain == Chain::Ts9 ? 0 : 1];
            const double rampSeconds = std::abs(gain - ramped) * inputGainScale / 8.0;
            vekhost::render(*plugin, Silence(static_cast<int>(rampSeconds * rate) + blockSize), blockSize);
            ramped = gain;

            for (float high : {0.0f, 1.0f})
            {
                vekhost::setParameter(*plugin, quality, high);
                const unsigned factor = high > 0.0f ? 4 : 2;
                for (float driven : {0.0f, 1.0f})
                {
                    vekhost::setParameter(*plugin, drive, driven);
                    for (std::size_t s = 0; s < std::size(allSignals); ++s)
                    {
                        const std::string row = std::string(NameOf(chain)) + "_x" + std::to_string(factor) +
                                                "_" + RateName(rate) + "_" + NameOf(allSignals[s]) + "_" +
                                                GainName(gain) + "_drive" + (driven > 0.0f ? "32" : "0");
                        const double bound =
                            PeakBound(chain, factor, ToneGain(chain, toneStep), gain, PeakOf(allSignals[s]));
                        Findings findings;
                        Inspect(vekhost::render(*plugin, inputs[s], blockSize), 0, findings);
                        RecordProperty(row, std::to_string(findings.peak));
                        EXPECT_TRUE(Within(findings, bound)) << Describe(row, findings, bound);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, BoundedOutput, testing::Values(44100.0, 48000.0, 96000.0, 192000.0),
                         [](const testing::TestParamInfo<double>& info) { return RateName(info.param); });

class CallSequences : public testing::TestWithParam<Chain>
{
};

TEST_P(CallSequences, QualityLowToHighWhileSinesPlay)
{
    const Chain chain = GetParam();
    constexpr double rate = 44100.0;
    constexpr int block = 128;
    auto plugin = LoadStereo(rate, block);
    ASSERT_NE(plugin, nullptr);
    vekhost::setParameter(*plugin, model, ModelValue(chain));
    vekhost::setParameter(*plugin, quality, 0.0f);

    const auto sines = TwoSines(rate, static_cast<int>(rate));
    const int half = (sines.getNumSamples() / 2 / block) * block;
    juce::AudioBuffer<float> before(2, half);
    juce::AudioBuffer<float> after(2, sines.getNumSamples() - half);
    for (int ch = 0; ch < 2; ++ch)
    {
        before.copyFrom(ch, 0, sines, ch, 0, half);
        after.copyFrom(ch, 0, sines, ch, half, after.getNumSamples());
    }
    Findings findings;
    Inspect(vekhost::render(*plugin, before, block), 0, findings);
    vekhost::setParameter(*plugin, quality, 1.0f);
    Inspect(vekhost::render(*plugin, after, block), half, findings);

    const double bound = PeakBoundOver({chain}, {2, 4}, false, toneStep, 0.33, twoSinesPeak);
    EXPECT_TRUE(Within(findings, bound))
        << Describe(std::string(NameOf(chain)) + " quality switch", findings, bound);
    EXPECT_LT(SilencePeakAfterOneSecond(*plugin, rate, block), silenceFloor);
}

// prepareToPlay at 1 Hz (the processor may refuse it), blocks of noise, then 48 kHz and silence.
TEST_P(CallSequences, OneHertzThen48kThenSilence)
{
    const Chain chain = GetParam();
    constexpr double rate = 48000.0;
    auto plugin = LoadStereo(rate, blockSize);
    ASSERT_NE(plugin, nullptr);
    vekhost::setParameter(*plugin, model, ModelValue(chain));

    Noise noise(0x5eed);
    juce::AudioBuffer<float> block(2, 4 * blockSize);
    FillNoise(block, noise);
    Findings findings;
    Inspect(vekhost::render(*plugin, block, blockSize), 0, findings);
    ASSERT_TRUE(vekhost::prepare(*plugin, 2, 2, 1.0, blockSize));
    FillNoise(block, noise);
    Inspect(vekhost::render(*plugin, block, blockSize), block.getNumSamples(), findings);
    // The bound's derivation does not reach a 2 Hz stage rate: only finiteness is asked here.
    EXPECT_LT(findings.firstNonFinite, 0)
        << Describe(std::string(NameOf(chain)) + " at 1 Hz", findings, INFINITY);

    ASSERT_TRUE(vekhost::prepare(*plugin, 2, 2, rate, blockSize));
    EXPECT_LT(SilencePeakAfterOneSecond(*plugin, rate, blockSize), silenceFloor);
}

INSTANTIATE_TEST_SUITE_P(BothChains, CallSequences, testing::Values(Chain::Ts9, Chain::Ts808),
                         [](const testing::TestParamInfo<Chain>& info)
                         { return std::string(NameOf(info.param)); });

// Between every block of full-scale noise a program change and up to five parameters set to
// random values; the input gain and the tone may reach their tops.
TEST(ProgramAndParameterBursts, BetweenEveryBlock)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    auto plugin = LoadStereo(rate, block);
    ASSERT_NE(plugin, nullptr);

    Noise choices(0xb0b);
    Noise noise(0x5eed);
    const auto pick = [&choices](int count) {
        return std::min(static_cast<int>((choices.Next() + 1.0f) * 0.5f * static_cast<float>(count)),
                        count - 1);
    };
    const double bound = PeakBoundOver({Chain::Ts9, Chain::Ts808}, {2, 4}, true, toneStep, 1.0, 1.0);
    juce::AudioBuffer<float> buffer(2, block);
    Findings findings;
    for (int n = 0; n < 400; ++n)
    {
        plugin->setCurrentProgram(pick(4));
        for (int call = 0, calls = pick(6); call < calls; ++call)
            vekhost::setParameter(*plugin, 1 + pick(7), static_cast<float>(pick(101)) * 0.01f);
        FillNoise(buffer, noise);
        Inspect(vekhost::render(*plugin, buffer, block), n * block, findings);
    }
    EXPECT_TRUE(Within(findings, bound)) << Describe("program and parameter bursts", findings, bound);

    plugin->setCurrentProgram(0);
    EXPECT_LT(SilencePeakAfterOneSecond(*plugin, rate, block), silenceFloor);
}

} // namespace
