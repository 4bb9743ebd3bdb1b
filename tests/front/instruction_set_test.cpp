// The block routines encoded for AVX2 and FMA against the baseline: the same circuit, so the
// outputs differ only where fused rounding moves the float noise.
#include "engine/front/FloatingPointScope.h"
#include "engine/front/ModelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vek;

namespace
{

/** A plucked note and a hot burst, through one engine in blocks of 256, on both channels. */
juce::AudioSampleBuffer Render(InstructionSet set, int modded, unsigned setting, float nudge = 1.0f)
{
    auto engine = std::make_unique<ModelProcessor>();
    engine->UseInstructionSet(set);
    engine->SetRoutingAndOversampling(2, 2, setting);
    engine->SetModelTS(modded);
    engine->SetStateTS(20, 16, 32);
    engine->SetInputGain(0.6f);
    engine->SetBaseSamplerate(48000.0);

    constexpr int block = 256, length = 96 * block;
    juce::AudioSampleBuffer out(2, length);
    for (int n = 0; n < length; ++n)
    {
        const float t = static_cast<float>(n) / 48000.0f;
        const float pluck = 0.4f * std::exp(-6.0f * t) * std::sin(6.2831853f * 110.0f * t);
        const float burst = n > 16000 && n < 17000 ? 0.9f * std::sin(0.7f * static_cast<float>(n)) : 0.0f;
        out.setSample(0, n, (pluck + burst) * nudge);
        out.setSample(1, n, 0.5f * pluck * nudge);
    }
    const FloatingPointScope floatingPointMode;
    for (int start = 0; start < length; start += block)
    {
        juce::AudioSampleBuffer view(out.getArrayOfWritePointers(), 2, start, block);
        engine->Process(view);
    }
    return out;
}

float LargestDifference(const juce::AudioSampleBuffer& a, const juce::AudioSampleBuffer& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            largest = std::max(largest, std::abs(a.getSample(ch, n) - b.getSample(ch, n)));
    return largest;
}

} // namespace

TEST(InstructionSet, Avx2RoutinesDifferFromTheBaselineOnlyByFloatNoise)
{
    if (DetectInstructionSet() != InstructionSet::Avx2Fma)
        GTEST_SKIP() << "this CPU has no AVX2 and FMA";
    for (const int modded : {0, 1})
        for (const unsigned setting : {1u, 2u})
        {
            const auto baseline = Render(InstructionSet::Baseline, modded, setting);
            const auto avx2 = Render(InstructionSet::Avx2Fma, modded, setting);
            // The noise floor: the baseline itself with the input one part in 2^23 larger.
            const auto nudged = Render(InstructionSet::Baseline, modded, setting, 1.0f + FLT_EPSILON);
            const float difference = LargestDifference(baseline, avx2);
            const float noise = LargestDifference(baseline, nudged);
            std::printf("%s x%d: AVX2 against baseline %.3g, one-ulp nudge %.3g\n", modded ? "TS9" : "TS808",
                        2 << (setting - 1), difference, noise);
            EXPECT_GT(difference, 0.0f) << "the fused path really ran";
            // Measured: up to 5e-6 against a nudge's 4e-6.
            EXPECT_LT(difference, 2e-5f) << "-94 dBFS";
        }
}
