// Block routines and gain ramps of a holder.
#include "engine/chain/Chains.h"
#include "engine/front/ModelHolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vek;

namespace
{

using Ts9Holder = ModelHolder<Ts9Solver>;

// Sets by hand what the engine would otherwise supply, for both solvers. The current gains are
// left at their starting values, so a processed block begins with a ramp.
std::unique_ptr<Ts9Holder> ReadyHolder(BlockRoutine routine)
{
    auto holder = std::make_unique<Ts9Holder>();
    for (auto& solver : holder->solvers)
    {
        auto& stage = solver.Stage<0>();
        stage.sampleRate = 96000.0;
        stage.UpdateParams(PackPotentiometers(20, 16, 32));
        stage.UpdateMatrixes();
    }
    holder->SetRoutine(routine);
    holder->targetInputGain = 3.3;
    holder->targetOutputGain = 0.35;
    // At this step a gain moves by 1.0 in 6000 samples. A 256-sample block therefore raises the
    // input gain by about 0.043, far short of 3.3 but enough to give a signal.
    holder->gainStep = 8.0 / 48000.0;
    return holder;
}

// The same seed and size give the same samples, in the range -0.5 up to but not including 0.5.
juce::AudioSampleBuffer Noise(int channels, int samples, int seed)
{
    juce::AudioSampleBuffer buffer(channels, samples);
    juce::Random random(seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            buffer.setSample(ch, n, random.nextFloat() - 0.5f);
    return buffer;
}

// Compares bit patterns, so even 0.0 and -0.0 count as different. The length comes from a, and b
// must hold at least as many samples.
bool SameSamples(const juce::AudioSampleBuffer& a, int chA, const juce::AudioSampleBuffer& b, int chB)
{
    return std::memcmp(a.getReadPointer(chA), b.getReadPointer(chB),
                       sizeof(float) * size_t(a.getNumSamples())) == 0;
}

} // namespace

TEST(ModelHolder, RampRule)
{
    const double s = 0.1;
    double g = 1.0;
    // The target lies two and a half steps away: 1.0 goes to 1.1, then 1.2, and the last 0.05 is
    // less than a step, so the gain lands on 1.25 exactly.
    const double t = 1.0 + 2.5 * s;
    Ts9Holder::Ramp(g, t, s);
    EXPECT_DOUBLE_EQ(1.0 + s, g);
    Ts9Holder::Ramp(g, t, s);
    EXPECT_DOUBLE_EQ(1.0 + s + s, g);
    Ts9Holder::Ramp(g, t, s);
    EXPECT_EQ(t, g);

    g = 1.0;
    Ts9Holder::Ramp(g, 0.0, s);
    EXPECT_DOUBLE_EQ(0.9, g);
    // Half a step above the target, a full step would end at -0.05. The gain has to stop at zero
    // and not change sign.
    g = 0.05;
    Ts9Holder::Ramp(g, 0.0, s);
    EXPECT_EQ(0.0, g);

    g = 0.5;
    Ts9Holder::Ramp(g, 2.0, 0.0); // no rate yet: frozen
    EXPECT_EQ(0.5, g);
    // A NaN target must not get into the gain, where it would persist and spoil each later sample.
    Ts9Holder::Ramp(g, NAN, s);
    EXPECT_EQ(0.5, g);
}

TEST(ModelHolder, PassThroughAndEmptyBlocksTouchNothing)
{
    auto holder = ReadyHolder(BlockRoutine::X0);
    auto buffer = Noise(2, 64, 1);
    const auto before = buffer;
    holder->Process(buffer);
    EXPECT_TRUE(SameSamples(before, 0, buffer, 0));
    EXPECT_TRUE(SameSamples(before, 1, buffer, 1));
    // A gain still at zero shows that no ramp step was taken, since the target is 3.3.
    EXPECT_EQ(0.0, holder->inputGain);

    holder->SetRoutine(BlockRoutine::X4_MS);
    juce::AudioSampleBuffer narrow(1, 16);
    narrow.clear();
    holder->Process(narrow); // fewer channels than the routing writes: left alone
    EXPECT_EQ(0.0, holder->inputGain);

    holder->SetRoutine(BlockRoutine::X2_SS);
    juce::AudioSampleBuffer empty(2, 0);
    holder->Process(empty);
    EXPECT_EQ(0.0, holder->inputGain);
    // The untouched state shows that an empty block does not lead to a solve either.
    EXPECT_EQ(0.0f, holder->solvers[0].Stage<0>().x.cwiseAbs().maxCoeff());
}

TEST(ModelHolder, RoutingsWriteTheirChannels)
{
    {
        auto holder = ReadyHolder(BlockRoutine::X2_MM);
        auto buffer = Noise(2, 256, 2);
        const auto before = buffer;
        holder->Process(buffer);
        EXPECT_TRUE(SameSamples(before, 1, buffer, 1)) << "MM leaves channel 1";
        EXPECT_FALSE(SameSamples(before, 0, buffer, 0));
    }
    {
        auto holder = ReadyHolder(BlockRoutine::X4_MS);
        auto buffer = Noise(2, 256, 3);
        holder->Process(buffer);
        EXPECT_TRUE(SameSamples(buffer, 0, buffer, 1)) << "MS writes both channels alike";
    }
    {
        auto holder = ReadyHolder(BlockRoutine::X2_SS);
        auto buffer = Noise(2, 256, 4);
        buffer.copyFrom(1, 0, buffer, 0, 0, 256);
        holder->Process(buffer);
        EXPECT_TRUE(SameSamples(buffer, 0, buffer, 1)) << "SS: identical inputs, identical outputs";

        // With silence on channel 1 its output depends only on its own solver.
        auto mono = ReadyHolder(BlockRoutine::X2_SS);
        // Channel 0 gets different noise in the two holders while channel 1 is silent in both, so
        // a leak between the solvers would make the channel 1 outputs differ.
        auto other = Noise(2, 256, 5);
        other.clear(1, 0, 256);
        auto alone = ReadyHolder(BlockRoutine::X2_SS);
        auto silent = Noise(2, 256, 6);
        silent.clear(1, 0, 256);
        mono->Process(other);
        alone->Process(silent);
        EXPECT_TRUE(SameSamples(other, 1, silent, 1));
    }
}

TEST(ModelHolder, GainsRampPerSampleAndApplyToThatSample)
{
    auto holder = ReadyHolder(BlockRoutine::X2_MM);
    holder->gainStep = 0.25;
    holder->targetInputGain = 1.0;
    holder->targetOutputGain = 0.35;
    juce::AudioSampleBuffer buffer(1, 3);
    buffer.clear();
    holder->Process(buffer);
    // Three samples at 0.25 each give 0.75, so the ramp advances once per sample and not once per
    // block or oversampled step.
    EXPECT_EQ(0.75, holder->inputGain);
    // 0.35 is not a multiple of the step, so equality here also shows that the ramp ends on the
    // target itself.
    EXPECT_EQ(0.35, holder->outputGain);
}
