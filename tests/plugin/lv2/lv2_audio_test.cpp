// The LV2 plug-ins sound as the VST 2 binary does, sample for sample: in each channel
// configuration, for each program, for every control set through its port alone, and
// with the host's bypass.
#include "Comparison.h"
#include "Descriptor.h"
#include "LilvHost.h"

namespace vektest::lv2
{
namespace
{

// Both sides are loaded anew for each pair of configuration and program, so no circuit state or
// setting of one case is heard in the next.
TEST(Lv2Audio, EachConfigurationAndProgramSoundsAsTheVst2)
{
    // The position is the program number: presets[2] must be the preset made from program 2. Entry
    // 0 is not applied here, since program 0 runs on bare defaults.
    const char* presets[] = {VEK_URI "/presets/1-default", VEK_URI "/presets/2-ts9-drive-min",
                             VEK_URI "/presets/3-clean", VEK_URI "/presets/4-fat"};
    for (const auto& c : configurationCases)
        for (int program = 0; program < 4; ++program)
        {
            SCOPED_TRACE(testing::Message() << c.uri << " program " << program);
            auto vst2 = loadVst2(c.inputs, c.outputs);
            ASSERT_NE(vst2, nullptr);
            vst2->setCurrentProgram(program);
            Instance lv2(c.uri, rate);
            ASSERT_TRUE(lv2.valid());
            if (program != 0) // the ports' defaults are the first program
            {
                ASSERT_TRUE(lv2.applyPreset(presets[program]));
            }

            const auto in = input(c.inputs);
            const auto expected = vekhost::render(*vst2, in, blockSize);
            const auto out = lv2.render(in, blockSize);
            EXPECT_TRUE(identical(out, expected));
            // Two silent outputs would also be identical, so the first channel must carry a real
            // level.
            EXPECT_GT(out.getRMSLevel(0, 0, out.getNumSamples()), 0.01f);
        }
}

// Both sides play the first half untouched, then one control changes and the second half follows
// on the same instances, so the circuit state carries across the change.
TEST(Lv2Audio, EveryControlThroughItsPortSoundsAsTheParameterInVst2)
{
    struct Case
    {
        int index;
        float value;
    };
    // The index picks the port symbol and the VST 2 parameter alike. Each value must differ from
    // that control's default, or the last check of the loop fails.
    const Case cases[] = {{0, 0.0f}, {1, 0.75f}, {2, 0.25f}, {3, 0.5f}, {4, 0.8f}, {5, 1.0f}, {6, 0.0f}, {7, 1.0f}};

    const auto in = input(2);
    Instance untouchedLv2(VEK_URI "/stereo", rate);
    ASSERT_TRUE(untouchedLv2.valid());
    const auto untouched = untouchedLv2.render(in, blockSize);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << symbols[c.index] << " = " << c.value);
        auto vst2 = loadVst2();
        ASSERT_NE(vst2, nullptr);
        // Halfway through, as automation arrives while the host plays.
        const int half = in.getNumSamples() / 2;
        // The second part takes whatever remains, so an odd length loses nothing: 1001 samples
        // split into 500 and 501.
        juce::AudioBuffer<float> first(2, half), second(2, in.getNumSamples() - half);
        for (int ch = 0; ch < 2; ++ch)
        {
            first.copyFrom(ch, 0, in, ch, 0, half);
            second.copyFrom(ch, 0, in, ch, half, second.getNumSamples());
        }
        Instance lv2(VEK_URI "/stereo", rate);
        ASSERT_TRUE(lv2.valid());

        const auto a1 = lv2.render(first, blockSize);
        const auto b1 = vekhost::render(*vst2, first, blockSize);
        lv2.set(symbols[c.index], c.value);
        vekhost::setParameter(*vst2, c.index, c.value);
        const auto a2 = lv2.render(second, blockSize);
        const auto b2 = vekhost::render(*vst2, second, blockSize);
        EXPECT_TRUE(identical(a1, b1) && identical(a2, b2));

        // The same stretch of input as played with no control changed. Without this comparison a
        // control that both formats ignore would pass.
        juce::AudioBuffer<float> before(2, second.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            before.copyFrom(ch, 0, untouched, ch, half, second.getNumSamples());
        EXPECT_FALSE(identical(a2, before)) << "the port reaches the sound";
    }
}

TEST(Lv2Audio, HostBypassIsTheDryInputLateByTheLatency)
{
    for (const auto& c : configurationCases)
    {
        SCOPED_TRACE(c.uri);
        auto vst2 = loadVst2(c.inputs, c.outputs);
        ASSERT_NE(vst2, nullptr);
        vekhost::setBypass(*vst2, true);
        Instance lv2(c.uri, rate);
        ASSERT_TRUE(lv2.valid());
        // The port has the opposite sense to setBypass: 0 here matches true there.
        lv2.set("enabled", 0.0f);

        const auto in = input(c.inputs);
        const auto out = lv2.render(in, blockSize);
        // Checked against the input itself as well as the VST 2, so a mistake shared by both
        // formats still shows.
        EXPECT_TRUE(dryAndLate(out, in));
        EXPECT_TRUE(identical(out, vekhost::render(*vst2, in, blockSize)));
    }
}

} // namespace
} // namespace vektest::lv2
