// Processor: host answers, compiled plug-in settings, preparation and the audio road.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <limits>

namespace
{
using vektest::delayedBy;
using vektest::prepare;
using vektest::sameSamples;
using vektest::testBlock;

// Packs four characters into an int with the first in the top byte: "Vek2" gives 0x56656B32. The
// array reference of five, four characters and the terminator, makes a literal of another length
// fail to compile. ASCII characters keep the top bit clear, so the result is positive.
constexpr int fourCharacters(const char (&code)[5])
{
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

// Two steps are needed because # does not expand its argument. Used directly on
// JucePlugin_VSTCategory, the inner macro would give that name as text; the outer one expands it
// first.
#define VEK_STRINGISE2(x) #x
#define VEK_STRINGISE(x) VEK_STRINGISE2(x)

TEST(Processor, CompiledPluginSettings)
{
    EXPECT_STREQ(JucePlugin_Name, "Vek 1.1");
    EXPECT_STREQ(JucePlugin_Desc, "Vek 1.1");
    EXPECT_STREQ(JucePlugin_Manufacturer, "Pellivox");
    EXPECT_EQ(JucePlugin_PluginCode, fourCharacters("Vek2"));
    EXPECT_EQ(JucePlugin_ManufacturerCode, fourCharacters("Plvx"));
    EXPECT_EQ(JucePlugin_VSTUniqueID, fourCharacters("Vek2"));
    // One byte for each part of the version, so 0x01, 0x01 and 0x00 match the "1.1.0" on the next
    // line.
    EXPECT_EQ(JucePlugin_VersionCode, 0x10100);
    EXPECT_STREQ(JucePlugin_VersionString, "1.1.0");
    EXPECT_EQ(JucePlugin_VSTChunkStructureVersion, 110);
    EXPECT_EQ(JucePlugin_IsSynth, 0);
    EXPECT_EQ(JucePlugin_WantsMidiInput, 0);
    EXPECT_EQ(JucePlugin_ProducesMidiOutput, 0);
    EXPECT_EQ(JucePlugin_IsMidiEffect, 0);
    EXPECT_EQ(JucePlugin_EditorRequiresKeyboardFocus, 0);
    // Comparing the spelling avoids needing a declaration of kPlugCategEffect in this test.
    EXPECT_STREQ(VEK_STRINGISE(JucePlugin_VSTCategory), "kPlugCategEffect");
    EXPECT_EQ(JucePlugin_AAXCategory, 64);
    EXPECT_EQ(JucePlugin_AAXManufacturerCode, fourCharacters("Plvx"));
    EXPECT_EQ(JucePlugin_AAXProductId, fourCharacters("Vek2"));
    EXPECT_STREQ(VEK_STRINGISE(JucePlugin_AAXIdentifier), "com.pellivox.Vek2");
    EXPECT_EQ(JucePlugin_AAXDisableBypass, 0);
    EXPECT_EQ(JucePlugin_AAXDisableMultiMono, 0);
    EXPECT_STREQ(JucePlugin_AUExportPrefixQuoted, "VekAU");
    EXPECT_EQ(JucePlugin_Build_VST, 1);

    const short configurations[][2] = {JucePlugin_PreferredChannelConfigurations};
    const short expected[][2] = {{1, 1}, {2, 2}, {1, 2}};
    // Equal sizes mean equally many pairs of input and output counts, and the loop relies on there
    // being three.
    ASSERT_EQ(sizeof(configurations), sizeof(expected));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(configurations[i][0], expected[i][0]) << i;
        EXPECT_EQ(configurations[i][1], expected[i][1]) << i;
    }
}

TEST(Processor, HostAnswers)
{
    Processor p;
    EXPECT_EQ(p.getName(), "Vek 1.1");
    EXPECT_EQ(p.getInputChannelName(0), "1");
    EXPECT_EQ(p.getOutputChannelName(1), "2");
    // A name is the index plus one, with no range check, so -3 gives "-2" and not an empty string.
    EXPECT_EQ(p.getInputChannelName(-3), "-2");
    for (int index : {-1, 0, 1, 7})
    {
        EXPECT_TRUE(p.isInputChannelStereoPair(index));
        EXPECT_TRUE(p.isOutputChannelStereoPair(index));
    }
    EXPECT_FALSE(p.silenceInProducesSilenceOut());
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getLatencySamples(), 15) << "the oversampling filters' delay is reported";
}

TEST(Processor, BlocksPassUnchangedBeforeTheFirstPreparation)
{
    Processor p;
    // The copy in dry is needed because processBlock works in place. Before preparation the block
    // is not even delayed by the 15 samples the processor reports.
    auto block = testBlock(2, 512);
    const auto dry = block;
    juce::MidiBuffer midi;
    p.processBlock(block, midi);
    EXPECT_TRUE(sameSamples(block, dry, 0, 0) && sameSamples(block, dry, 1, 1));
}

TEST(Processor, UnusableRatesAreIgnored)
{
    // The four values fail in different ways: NaN makes every ordered comparison false, so a test
    // for "zero or less" misses it, and infinity passes a test for "greater than zero".
    const double rates[] = {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    juce::MidiBuffer midi;
    for (double rate : rates)
    {
        SCOPED_TRACE(rate);
        Processor p;
        prepare(p, 2, 2, rate);
        auto block = testBlock(2, 512);
        const auto dry = block;
        p.processBlock(block, midi);
        EXPECT_TRUE(sameSamples(block, dry, 0, 0))
            << "before any usable rate the engine passes audio through";

        // The second half starts from a good rate. A bad one must then leave the derived designs
        // as they are, and the derivation count shows whether it did.
        prepare(p, 2, 2, 48000.0);
        const auto derivations = p.engine.DerivationCount();
        prepare(p, 2, 2, rate);
        EXPECT_EQ(p.engine.DerivationCount(), derivations) << "the last usable rate stays";
        // 40 blocks of 512 samples are 20480 samples, about 0.43 s at 48 kHz. A non-finite value
        // that entered the engine's state would have time to reach the output.
        for (int i = 0; i < 40; ++i)
        {
            block = testBlock(2, 512);
            p.processBlock(block, midi);
        }
        for (int n = 0; n < block.getNumSamples(); ++n)
            ASSERT_TRUE(std::isfinite(block.getSample(0, n)));
        EXPECT_FALSE(sameSamples(block, testBlock(2, 512), 0, 0)) << "processing goes on at the last rate";
    }
}

TEST(Processor, PreparingAgainWithTheSameSettingsRebuildsNothing)
{
    Processor p;
    prepare(p, 2, 2, 44100.0);
    const auto derivations = p.engine.DerivationCount();
    prepare(p, 2, 2, 44100.0);
    EXPECT_EQ(p.engine.DerivationCount(), derivations);
}

TEST(Processor, ChannelConfigurations)
{
    struct Case
    {
        int inputs, outputs;
        bool accepted;
    };
    for (const Case c : {Case{1, 1, true}, Case{2, 2, true}, Case{1, 2, true}})
    {
        Processor p;
        EXPECT_EQ(prepare(p, c.inputs, c.outputs), c.accepted) << c.inputs << " to " << c.outputs;
        // The counts are read before this test sends a block, so preparation by itself has to
        // record them.
        EXPECT_EQ(p.lastNumInputs.load(), c.inputs);
        EXPECT_EQ(p.lastNumOutputs.load(), c.outputs);
    }
}

TEST(Processor, MonoInStereoOutFillsBothOutputs)
{
    // On: the engine writes both outputs. Off: channel 1 carries the dry input, as the
    // host bypass does, instead of whatever the host left there; both are late by the
    // reported latency, like the processed signal.
    for (float on : {1.0f, 0.0f})
    {
        SCOPED_TRACE(on);
        Processor p;
        prepare(p, 1, 2);
        p.params[Processor::vekOn]->setValue(on);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block;
        for (int i = 0; i < 20; ++i)
        {
            block = testBlock(2, 256);
            // Channel 1 starts silent. If nothing wrote to it, it would differ from channel 0 and
            // the comparison after the loop would fail.
            block.clear(1, 0, 256);
            p.processBlock(block, midi);
        }
        EXPECT_TRUE(sameSamples(block, block, 0, 1));
        if (on == 0.0f)
        {
            // The same block is sent each time, so the first 15 output samples are the last 15 of
            // an identical earlier block. That is why dry is also passed as the audio before it.
            const auto dry = testBlock(1, 256);
            EXPECT_TRUE(delayedBy(block, 0, dry, 0, 15, &dry)) << "off passes the dry input";
        }
    }
}

TEST(Processor, BypassCopiesChannelZeroIntoOutputsWithoutInput)
{
    juce::MidiBuffer midi;
    {
        Processor p;
        prepare(p, 1, 2);
        // Channel 1 is left filled here, so bypass has to overwrite it. This is also the first
        // block after preparation, so the delay line holds no earlier audio and no preceding block
        // is passed to delayedBy.
        auto block = testBlock(2, 128);
        p.processBlockBypassed(block, midi);
        EXPECT_TRUE(sameSamples(block, block, 0, 1));
        EXPECT_TRUE(delayedBy(block, 0, testBlock(2, 128), 0, 15));

        // No expectation follows: a block without samples just has to be survived.
        juce::AudioBuffer<float> empty(2, 0);
        p.processBlockBypassed(empty, midi);
    }
    for (int channels : {1, 2})
    {
        Processor p;
        prepare(p, channels, channels);
        auto block = testBlock(channels, 128);
        p.processBlockBypassed(block, midi);
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_TRUE(delayedBy(block, ch, testBlock(channels, 128), ch, 15));
    }
}

TEST(Processor, ProcessBlockRestoresTheCallersFloatingPointMode)
{
    Processor p;
    prepare(p, 2, 2);
    juce::MidiBuffer midi;
    const unsigned int saved = _mm_getcsr();
    // Bits 13 and 14 of the register select the rounding mode. Clearing them with ~0x6000 and
    // setting 0x2000 chooses rounding down, a mode that would show if processing left its own
    // behind.
    const unsigned int callers = (saved & ~0x6000u) | 0x2000u | 0x0040u; // round down, DAZ already set
    _mm_setcsr(callers);
    auto block = testBlock(2, 256);
    p.processBlock(block, midi);
    // The register is read straight after the block and put back before the expectation, so the
    // test framework does not run with the altered rounding.
    const unsigned int after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(after, callers) << "the caller's register restored whole, flags included";
}

} // namespace

TEST(Processor, DryPathStaysAlignedAcrossSwitchingAndBlockSizes)
{
    // The dry line hears every block, so "Vek" off after a processed stretch and bypass in
    // short blocks both continue the input exactly 15 samples late.
    Processor p;
    prepare(p, 2, 2);
    juce::MidiBuffer midi;
    const int total = 600;
    const auto input = testBlock(2, total);
    juce::AudioBuffer<float> out(2, total);
    int position = 0;
    // Each call takes the next slice of the input and advances position, which it captures by
    // reference. The order of the calls below is therefore the timeline of one continuous signal.
    const auto run = [&](int length, bool bypassed)
    {
        juce::AudioBuffer<float> block(2, length);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, input, ch, position, length);
        if (bypassed)
            p.processBlockBypassed(block, midi);
        else
            p.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, position, block, ch, 0, length);
        position += length;
    };
    run(200, false); // processed
    p.params[Processor::vekOn]->setValue(0.0f);
    // A block of 3 after one of 7 is wholly older audio: output 207 to 209 comes from input 192 to
    // 194, which arrived during the processed stretch.
    for (int length : {7, 3, 90})
        run(length, false); // off, blocks shorter and longer than the delay
    for (int length : {5, 95})
        run(length, true); // host bypass
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 215; k < position; ++k)
            ASSERT_EQ(input.getSample(ch, k - 15), out.getSample(ch, k)) << ch << " " << k;
}
