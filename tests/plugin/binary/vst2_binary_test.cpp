// The real Vek.so through the VST 2 ABI, loaded by the headless host's code as a DAW
// loads it: descriptor, programs, parameters, automation, channel configurations,
// bypass and the state chunk.
#include "DemoPhrase.h"
#include "Descriptor.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The load, the prepare calls and the demo input share this one rate, so the phrase is generated
// for the rate the plug-in runs at.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// Gives a new instance on each call. A failed load is recorded with the host's error text and
// comes back as null, because an ASSERT cannot be used in a function that returns a value; callers
// therefore assert on the pointer before using it.
std::unique_ptr<juce::AudioPluginInstance> loadVek()
{
    juce::String error;
    auto plugin = vekhost::load(vekhost::defaultPluginFile(), rate, blockSize, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

juce::AudioBuffer<float> input(int channels)
{
    return vekhost::demoInput(rate, channels);
}

bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channelA,
               int channelB)
{
    // The byte count below comes from `a` alone, so a shorter `b` would be read past its end
    // without this check.
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    return std::memcmp(a.getReadPointer(channelA), b.getReadPointer(channelB),
                       sizeof(float) * static_cast<size_t>(a.getNumSamples())) == 0;
}

// The dry signal comes out late by the reported latency, like the processed one.
bool lateByLatency(const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int channel,
                   int inChannel)
{
    // The same number the Descriptor test expects as the initial delay; the two have to change
    // together.
    constexpr int latency = 15;
    // Output sample 14 must still be zero and sample 15 must equal input sample 0, exactly. The
    // input's last 15 samples have no counterpart in an output of equal length and go uncompared.
    for (int k = 0; k < out.getNumSamples(); ++k)
        if (out.getSample(channel, k) != (k < latency ? 0.0f : in.getSample(inChannel, k - latency)))
            return false;
    return true;
}

TEST(Vst2Binary, Descriptor)
{
    auto plugin = loadVek();
    ASSERT_NE(plugin, nullptr);
    const auto d = vekhost::describe(*plugin);
    EXPECT_EQ(vekhost::fourCharacters(d.magic), "VstP");
    EXPECT_EQ(vekhost::fourCharacters(d.uniqueId), "Vek2");
    EXPECT_EQ(d.version, 110);
    EXPECT_EQ(d.vendorVersion, 110);
    EXPECT_EQ(d.numInputs, 2);
    EXPECT_EQ(d.numOutputs, 2);
    EXPECT_EQ(d.numPrograms, 4);
    EXPECT_EQ(d.numParams, 8);
    EXPECT_TRUE(d.hasEditor);
    EXPECT_TRUE(d.canReplacing);
    EXPECT_TRUE(d.programChunks);
    EXPECT_FALSE(d.isSynth);
    EXPECT_EQ(d.category, 1) << "effect";
    EXPECT_EQ(d.initialDelay, 15) << "the oversampling filters' delay";
    EXPECT_EQ(d.tailSize, 0);
    EXPECT_EQ(d.effectName, "Vek 1.1");
    EXPECT_EQ(d.product, "Vek 1.1");
    EXPECT_EQ(d.vendor, "Pellivox");
    // In VST 2 an answer of -1 is an explicit no, while 0 means "don't know", so a plug-in that
    // merely ignores the query does not pass.
    for (const char* query : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                              "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents"})
        EXPECT_EQ(vekhost::canDo(*plugin, query), -1) << query;
    EXPECT_EQ(vekhost::canDo(*plugin, "bypass"), 1);
}

TEST(Vst2Binary, ProgramNames)
{
    auto plugin = loadVek();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getNumPrograms(), 4);
    const char* names[] = {"1 Default", "2 TS9 Drive@Min", "3 Clean", "4 Fat"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(plugin->getProgramName(p), names[p]);
    // Asking for names must not have moved the selection: a new instance still stands on program
    // 0.
    EXPECT_EQ(plugin->getCurrentProgram(), 0);
    plugin->setCurrentProgram(3);
    EXPECT_EQ(plugin->getCurrentProgram(), 3);
    // Indices count from zero and names from one, so program 3 is "4 Fat". Parameter 1 is the
    // drive, and reading 1.0 shows that the switch brought the program's values along.
    EXPECT_EQ(plugin->getParameters()[1]->getValue(), 1.0f) << "program 3 has the drive up";
}

TEST(Vst2Binary, ParameterNamesTextsAndLabels)
{
    // Ordered by parameter index, with the values a new instance starts with. Switches put their
    // state in the label; the knobs put a scaled number there, e.g. tone 0.50 gives 16 of 32.
    const vekhost::ParameterTexts expected[] = {
        {"Vek", "1.00", "Enabled"},    {"TS Drive", "0.00", " [0]"},     {"TS Tone", "0.50", " [16]"},
        {"TS Level", "1.00", " [32]"}, {"Input Gain", "0.33", " [16]"},  {"Processing", "0.00", "Mono"},
        {"Quality", "1.00", "High"},   {"TS Model", "0.00", "Original"},
    };
    auto plugin = loadVek();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getParameters().size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const auto texts = vekhost::parameterTexts(*plugin, i);
        EXPECT_EQ(texts.name, expected[i].name) << i;
        EXPECT_EQ(texts.display, expected[i].display) << i;
        EXPECT_EQ(texts.label, expected[i].label) << i;
    }
}

TEST(Vst2Binary, AutomationOfEveryParameter)
{
    struct Case
    {
        int index;
        float sent;
        // Compared exactly, so it is kept apart from `sent`: the input gain is scaled by 49 and
        // back by about 1/49, and that single-precision round trip need not return 0.8f itself.
        // The expectation repeats the same arithmetic.
        float readBack;
        const char* display;
        const char* label;
    };
    // Each value sent differs from the one a new instance starts with; otherwise the final check,
    // that the audio changes, could not hold.
    const Case cases[] = {
        {0, 0.0f, 0.0f, "0.00", "Disabled"},
        {1, 0.75f, 0.75f, "0.75", " [24]"},
        {2, 0.25f, 0.25f, "0.25", " [8]"},
        {3, 0.5f, 0.5f, "0.50", " [16]"},
        {4, 0.8f, 49.0f * 0.8f * 0.020408163f, "0.80", " [39]"},
        {5, 1.0f, 1.0f, "1.00", "Stereo"},
        {6, 0.0f, 0.0f, "0.00", "Low"},
        {7, 1.0f, 1.0f, "1.00", "Modded"},
    };

    auto reference = loadVek();
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(vekhost::prepare(*reference, 2, 2, rate, blockSize));
    const auto in = input(2);
    const auto untouched = vekhost::render(*reference, in, blockSize);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameter " << c.index);
        // A new instance for each case keeps earlier changes and leftover circuit state out of the
        // comparison, so the parameter is the only difference from the reference.
        auto plugin = loadVek();
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(vekhost::prepare(*plugin, 2, 2, rate, blockSize));
        vekhost::setParameter(*plugin, c.index, c.sent);
        EXPECT_EQ(plugin->getParameters()[c.index]->getValue(), c.readBack);
        const auto texts = vekhost::parameterTexts(*plugin, c.index);
        EXPECT_EQ(texts.display, c.display);
        EXPECT_EQ(texts.label, c.label);

        const auto out = vekhost::render(*plugin, in, blockSize);
        // One differing channel is enough. Switching from Mono to Stereo, for example, may leave
        // the first output as it was, since the first input feeds it either way.
        EXPECT_FALSE(identical(out, untouched, 0, 0) && identical(out, untouched, 1, 1))
            << "the change reaches the audio";
    }
}

TEST(Vst2Binary, ChannelConfigurations)
{
    struct Case
    {
        int inputs, outputs;
        bool accepted;
    };
    auto plugin = loadVek();
    ASSERT_NE(plugin, nullptr);
    for (const Case c : {Case{1, 1, true}, Case{2, 2, true}, Case{1, 2, true}, Case{2, 1, false}})
        EXPECT_EQ(vekhost::offerSpeakers(*plugin, c.inputs, c.outputs), c.accepted)
            << c.inputs << " in, " << c.outputs << " out";

    // Mono in: one circuit; mono in, stereo out: one circuit on both outputs; stereo:
    // two circuits in "Stereo", one fed by the first input in "Mono".
    for (const auto& [inputs, outputs] : {std::pair{1, 1}, {1, 2}, {2, 2}})
        for (float stereo : {0.0f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << inputs << " to " << outputs << " processing " << stereo);
            auto instance = loadVek();
            ASSERT_NE(instance, nullptr);
            ASSERT_TRUE(vekhost::prepare(*instance, inputs, outputs, rate, blockSize));
            vekhost::setParameter(*instance, 5, stereo);
            const auto in = input(inputs);
            const auto out = vekhost::render(*instance, in, blockSize);
            ASSERT_EQ(out.getNumChannels(), outputs);
            // Rules out silence, which would also pass the next check by differing from the input.
            EXPECT_GT(out.getRMSLevel(0, 0, out.getNumSamples()), 0.01f);
            EXPECT_FALSE(identical(out, in, 0, 0)) << "processed";
            if (outputs == 2)
            {
                // Checks both directions: 1 to 2 must give equal outputs in either mode, 2 to 2
                // equal outputs in Mono and different ones in Stereo. The last case relies on the
                // demo input's two channels being different.
                EXPECT_EQ(identical(out, out, 0, 1), inputs == 1 || stereo == 0.0f);
            }
        }
}

TEST(Vst2Binary, HostBypassPassesTheDryInput)
{
    for (const auto& [inputs, outputs] : {std::pair{1, 1}, {1, 2}, {2, 2}})
    {
        SCOPED_TRACE(testing::Message() << inputs << " to " << outputs);
        auto plugin = loadVek();
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(vekhost::prepare(*plugin, inputs, outputs, rate, blockSize));
        vekhost::setBypass(*plugin, true);
        const auto in = input(inputs);
        const auto out = vekhost::render(*plugin, in, blockSize);
        // The input index is capped at the last input: with 1 to 2, output 1 expects min(1, 0) =
        // input 0, while with 2 to 2 it expects input 1, even though Processing is still at Mono.
        for (int ch = 0; ch < outputs; ++ch)
            EXPECT_TRUE(lateByLatency(out, in, ch, std::min(ch, inputs - 1))) << "channel " << ch;
    }
}

TEST(Vst2Binary, VekOffPassesTheDryInputToEveryOutput)
{
    auto plugin = loadVek();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(vekhost::prepare(*plugin, 1, 2, rate, blockSize));
    // Uses the plug-in's own on/off parameter rather than the host's bypass call; the dry path
    // must be delayed in the same way.
    vekhost::setParameter(*plugin, 0, 0.0f);
    const auto in = input(1);
    const auto out = vekhost::render(*plugin, in, blockSize);
    EXPECT_TRUE(lateByLatency(out, in, 0, 0));
    EXPECT_TRUE(lateByLatency(out, in, 1, 0)) << "not what the host left in the second output";
}

TEST(Vst2Binary, StateRestoresAFreshInstanceBitForBit)
{
    auto first = loadVek();
    ASSERT_NE(first, nullptr);
    first->setCurrentProgram(1);
    vekhost::setParameter(*first, 1, 0.6f);
    vekhost::setParameter(*first, 4, 0.45f);
    first->changeProgramName(1, "Edited");
    // Leaves program 1 with its edits and new name, so the chunk has to carry changes to a program
    // that is not the current one.
    first->setCurrentProgram(2);
    vekhost::setParameter(*first, 2, 0.3f);
    vekhost::setParameter(*first, 5, 1.0f);
    juce::MemoryBlock state;
    first->getStateInformation(state);

    auto second = loadVek();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(second->getCurrentProgram(), 2);

    // The same input through both renders the same samples.
    const auto in = input(2);
    // Both are prepared only now and fed the same input, so they start alike. Rendering comes
    // before the loop below, which moves both away from the restored program.
    ASSERT_TRUE(vekhost::prepare(*first, 2, 2, rate, blockSize));
    ASSERT_TRUE(vekhost::prepare(*second, 2, 2, rate, blockSize));
    const auto a = vekhost::render(*first, in, blockSize);
    const auto b = vekhost::render(*second, in, blockSize);
    EXPECT_TRUE(identical(a, b, 0, 0) && identical(a, b, 1, 1));

    for (int p = 0; p < 4; ++p)
    {
        SCOPED_TRACE(testing::Message() << "program " << p);
        EXPECT_EQ(second->getProgramName(p), first->getProgramName(p));
        // Parameter values are read through the current program, so both instances must step to
        // program p before they are compared.
        first->setCurrentProgram(p);
        second->setCurrentProgram(p);
        for (int i = 0; i < 8; ++i)
        {
            const float expected = first->getParameters()[i]->getValue();
            const float restored = second->getParameters()[i]->getValue();
            // An input gain may come back one single-precision step away.
            EXPECT_NEAR(restored, expected, i == 4 ? 1e-7f : 0.0f) << "parameter " << i;
        }
    }
    // The loop only shows that the two instances agree; this pins the name itself, in case the
    // rename had been lost in both.
    EXPECT_EQ(second->getProgramName(1), "Edited");
}

} // namespace
