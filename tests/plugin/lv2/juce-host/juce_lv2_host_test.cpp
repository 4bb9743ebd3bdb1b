// The bundle through a second LV2 host, the framework's own (juce::LV2PluginFormat, with
// its embedded lilv), against the VST 2 binary through the framework's VST 2 host: the
// same sound, latency, programs and state.
#include "Comparison.h"

namespace vektest::lv2
{
namespace
{

/** The framework's LV2 host with this build's bundle found; declared before the instances
    it makes, so it outlives them. */
class Host
{
public:
    // The search is run for its effect, not its result: it makes the bundle known to the format,
    // so that load can find a plug-in by URI alone.
    Host() { format.searchPathsForPlugins(juce::FileSearchPath(VEK_LV2_DIRECTORY), false, false); }

    // Each URI must name exactly one plug-in. On failure the expectation is recorded and null
    // returned, so callers assert before they use the result.
    std::unique_ptr<juce::AudioPluginInstance> load(const ConfigurationCase& c)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, c.uri);
        EXPECT_EQ(found.size(), 1) << c.uri;
        if (found.isEmpty())
            return nullptr;
        juce::String error;
        auto plugin = format.createInstanceFromDescription(*found[0], rate, blockSize, error);
        EXPECT_NE(plugin, nullptr) << error;
        // The ports fix the buses; the host only prepares.
        if (plugin != nullptr)
            plugin->prepareToPlay(rate, blockSize);
        return plugin;
    }

private:
    juce::LV2PluginFormat format;
};

TEST(JuceLv2Host, EachConfigurationLoadsWithLatencyProgramsAndBypass)
{
    const char* programs[] = {"1 Default", "2 TS9 Drive@Min", "3 Clean", "4 Fat"};
    Host host;
    for (const auto& c : configurationCases)
    {
        SCOPED_TRACE(c.uri);
        auto plugin = host.load(c);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->getTotalNumInputChannels(), c.inputs);
        EXPECT_EQ(plugin->getTotalNumOutputChannels(), c.outputs);
        // LV2 reports latency through a port the plug-in writes while it runs, so a render has to
        // come before the latency is read.
        vekhost::render(*plugin, input(c.inputs), blockSize);
        EXPECT_EQ(plugin->getLatencySamples(), 15);
        EXPECT_NE(plugin->getBypassParameter(), nullptr) << "the lv2:enabled port";

        juce::StringArray names;
        for (int p = 0; p < plugin->getNumPrograms(); ++p)
            names.add(plugin->getProgramName(p));
        // LV2 presets have no guaranteed order. Sorting by the leading digit gives the order of
        // the expected list, and comparing whole arrays also catches a missing or extra program.
        names.sort(false);
        EXPECT_EQ(names, juce::StringArray(programs, 4));
    }
}

TEST(JuceLv2Host, SoundsAsTheVst2WithAParameterSetAndAProgramChosen)
{
    Host host;
    for (const auto& c : configurationCases)
    {
        SCOPED_TRACE(c.uri);
        auto lv2 = host.load(c);
        auto vst2 = loadVst2(c.inputs, c.outputs);
        ASSERT_TRUE(lv2 != nullptr && vst2 != nullptr);
        const auto in = input(c.inputs);
        // Both instances get the same calls in the same order throughout, so anything one render
        // leaves behind for the next is alike on both sides.
        EXPECT_TRUE(identical(vekhost::render(*lv2, in, blockSize), vekhost::render(*vst2, in, blockSize)));

        // The drive: the second parameter in both, a normalised value in both.
        lv2->getParameters()[1]->setValueNotifyingHost(0.75f);
        vekhost::setParameter(*vst2, 1, 0.75f);
        EXPECT_TRUE(identical(vekhost::render(*lv2, in, blockSize), vekhost::render(*vst2, in, blockSize)));

        // The LV2 side looks the program up by name, since its index may differ; in the VST 2 the
        // fourth program is index 3.
        for (int p = 0; p < lv2->getNumPrograms(); ++p)
            if (lv2->getProgramName(p) == "4 Fat")
                lv2->setCurrentProgram(p);
        vst2->setCurrentProgram(3);
        EXPECT_TRUE(identical(vekhost::render(*lv2, in, blockSize), vekhost::render(*vst2, in, blockSize)));
    }
}

TEST(JuceLv2Host, StateRestoresAFreshInstance)
{
    // The stereo case, hence the two-channel input below.
    const auto& c = configurationCases[1];
    Host host;
    auto first = host.load(c);
    ASSERT_NE(first, nullptr);
    first->getParameters()[1]->setValueNotifyingHost(0.6f);
    first->getParameters()[7]->setValueNotifyingHost(1.0f);
    const auto in = input(2);
    // A plug-in reads its control ports when it runs, so this render delivers the two new values
    // before the state is taken.
    vekhost::render(*first, in, blockSize);
    juce::MemoryBlock state;
    first->getStateInformation(state);

    auto second = host.load(c);
    // The sound is compared with a third instance set by hand, not with the first, which has
    // already rendered and may still hold traces of that signal.
    auto byHand = host.load(c);
    ASSERT_TRUE(second != nullptr && byHand != nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    byHand->getParameters()[1]->setValueNotifyingHost(0.6f);
    byHand->getParameters()[7]->setValueNotifyingHost(1.0f);
    // Exact equality: all eight values must survive the state unrounded, including the six left at
    // their defaults.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << i;
    EXPECT_TRUE(identical(vekhost::render(*second, in, blockSize), vekhost::render(*byHand, in, blockSize)));
}

} // namespace
} // namespace vektest::lv2
