// The real Vek.vst3 through the framework's VST 3 hosting, as a DAW loads it: identity,
// parameter IDs, latency, programs, bypass and state, against the VST 2 binary.
#include "Descriptor.h"
#include "PluginHost.h"
#include "Vst3Access.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace vst3test;

/** The class IDs the framework derives from the maker code 'Plvx' and the product code
    'Vek2'. Saved projects name the plug-in by them: they never change. */
constexpr const char* componentClassId = "ABCDEF019182FAEB506C767856656B32";
// The two IDs differ only in their second four bytes, 9182FAEB against 1234ABCD. The last eight
// bytes spell the two codes in ASCII: 506C7678 is Plvx and 56656B32 is Vek2.
constexpr const char* controllerClassId = "ABCDEF011234ABCD506C767856656B32";

// The group size of 0 leaves out the spaces between bytes, so 16 bytes give 32 digits. The digits
// come in lower case and are raised to match the constants above.
juce::String hex(const Steinberg::TUID id)
{
    return juce::String::toHexString(id, 16, 0).toUpperCase();
}

TEST(Vst3Binary, Identity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle().getFullPathName());
    // One type although the factory below counts two classes: the framework lists the audio
    // component and not its edit controller. The size is asserted because the next line indexes
    // the array.
    ASSERT_EQ(types.size(), 1);
    const auto& d = *types[0];
    EXPECT_EQ(d.name, "Vek 1.1");
    EXPECT_EQ(d.manufacturerName, "Pellivox");
    EXPECT_EQ(d.version, "1.1.0");
    EXPECT_EQ(d.category, "Fx|Distortion");
    EXPECT_FALSE(d.isInstrument);

    // The module's factory, read as a host reads it.
    juce::DynamicLibrary module;
    // This opens the binary for x86-64 Linux inside the bundle, so the raw half of the test is
    // tied to that platform.
    ASSERT_TRUE(module.open(bundle().getChildFile("Contents/x86_64-linux/Vek.so").getFullPathName()));
    using Entry = bool (*)(void*);
    auto* entry = reinterpret_cast<Entry>(module.getFunction("ModuleEntry"));
    auto* exit = reinterpret_cast<bool (*)()>(module.getFunction("ModuleExit"));
    auto* getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(module.getFunction("GetPluginFactory"));
    ASSERT_TRUE(entry != nullptr && exit != nullptr && getFactory != nullptr);
    // On Linux a VST 3 host calls ModuleEntry with the library's handle before it asks for the
    // factory, and ModuleExit once it is done with it.
    ASSERT_TRUE(entry(module.getNativeHandle()));
    auto* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    Steinberg::PFactoryInfo info{};
    factory->getFactoryInfo(&info);
    EXPECT_STREQ(info.vendor, "Pellivox");
    EXPECT_STREQ(info.url, "https://pellivox.com");
    ASSERT_EQ(factory->countClasses(), 2);
    Steinberg::PClassInfo component{}, controller{};
    // The order is part of the check: index 0 must be the component and index 1 the controller.
    factory->getClassInfo(0, &component);
    factory->getClassInfo(1, &controller);
    EXPECT_EQ(hex(component.cid), componentClassId);
    EXPECT_STREQ(component.category, "Audio Module Class");
    EXPECT_STREQ(component.name, "Vek 1.1");
    EXPECT_EQ(hex(controller.cid), controllerClassId);
    EXPECT_STREQ(controller.category, "Component Controller Class");
    // The pointer from GetPluginFactory carries a reference that belongs to the caller. It goes
    // back before the module's exit, after which the factory may no longer be used.
    factory->release();
    exit();
}

TEST(Vst3Binary, ParameterIdsAreTheIndices)
{
    // Saved automation names parameters by these IDs: 0 to 7 as in VST 2, then the
    // wrapper's bypass and program parameters.
    const char* names[] = {"Vek", "TS Drive", "TS Tone", "TS Level", "Input Gain", "Processing", "Quality",
                           "TS Model", "Bypass", "Program"};
    auto plugin = loadVst3();
    ASSERT_NE(plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ(parameters.size(), 10);
    for (int i = 0; i < parameters.size(); ++i)
    {
        // The base parameter class has no ID; only the hosted subclass offers one, as a string. A
        // VST 3 ID of 7 therefore reads "7".
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[i]);
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->getParameterID(), juce::String(i)) << i;
        EXPECT_EQ(parameters[i]->getName(100), names[i]) << i;
    }
    // Compares pointers: the parameter the framework recognises as the bypass has to be the very
    // object at index 8, not just one of the same name.
    EXPECT_EQ(plugin->getBypassParameter(), parameters[8]);
    EXPECT_EQ(parameters[2]->getValue(), 0.5f) << "the tone's default";
}

TEST(Vst3Binary, LatencyAndPrograms)
{
    auto plugin = loadVst3();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(vekhost::prepare(*plugin, 2, 2, rate, blockSize));
    // The latency is read by two routes, through the framework's instance and straight from the
    // component's interface, where it is unsigned. The host bypass test below relies on the same
    // 15 samples.
    EXPECT_EQ(plugin->getLatencySamples(), 15);
    Interfaces vst3(*plugin);
    ASSERT_NE(vst3.processor, nullptr);
    EXPECT_EQ(vst3.processor->getLatencySamples(), 15u);

    ASSERT_EQ(plugin->getNumPrograms(), 4);
    const char* names[] = {"1 Default", "2 TS9 Drive@Min", "3 Clean", "4 Fat"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(plugin->getProgramName(p), names[p]);
    // Programs count from 0 here while their names count from 1, so 3 selects "4 Fat".
    plugin->setCurrentProgram(3);
    EXPECT_EQ(plugin->getCurrentProgram(), 3);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100); // the host hears of the new values
    EXPECT_EQ(plugin->getParameters()[1]->getValue(), 1.0f) << "program 3 has the drive up";
}

/** Renders the same input through both formats after the same settings. */
void expectSameAsVst2(int inputs, int outputs, int program, const std::vector<std::pair<int, float>>& settings)
{
    // Both instances are new for each call, so no filter history or setting from an earlier case
    // reaches the comparison.
    auto vst2 = loadVst2();
    auto vst3 = loadVst3();
    // A failed ASSERT leaves only this function. The loop of the calling test goes on with its
    // next case.
    ASSERT_TRUE(vst2 != nullptr && vst3 != nullptr);
    ASSERT_TRUE(vekhost::prepare(*vst2, inputs, outputs, rate, blockSize));
    ASSERT_TRUE(vekhost::prepare(*vst3, inputs, outputs, rate, blockSize));
    // The program comes first because the settings edit whichever program is current. The other
    // way round they would land in the program being left.
    for (auto* plugin : {vst2.get(), vst3.get()})
    {
        plugin->setCurrentProgram(program);
        for (const auto& [index, value] : settings)
            vekhost::setParameter(*plugin, index, value);
    }
    const auto in = input(inputs);
    const auto a = vekhost::render(*vst2, in, blockSize);
    const auto b = vekhost::render(*vst3, in, blockSize);
    // Two silent renders would also be identical, so the output must first carry a signal.
    EXPECT_GT(a.getRMSLevel(0, 0, a.getNumSamples()), 0.01f);
    EXPECT_TRUE(identical(a, b));
}

TEST(Vst3Binary, RendersBitForBitAsTheVst2)
{
    struct Case
    {
        int inputs, outputs, program;
        std::vector<std::pair<int, float>> settings;
    };
    // The cases cover the layouts mono to mono, mono to stereo and stereo to stereo, each of the
    // four programs, and parameters 0 to 7 moved at least once.
    const Case cases[] = {
        {2, 2, 0, {}},
        {1, 1, 1, {}},
        {1, 2, 2, {}},
        {2, 2, 3, {{5, 1.0f}}},
        {2, 2, 0, {{1, 0.75f}, {2, 0.25f}, {3, 0.5f}, {4, 0.8f}, {6, 0.0f}, {7, 1.0f}}},
        {2, 2, 0, {{0, 0.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.inputs << " to " << c.outputs << ", program " << c.program << ", "
                                        << c.settings.size() << " settings");
        expectSameAsVst2(c.inputs, c.outputs, c.program, c.settings);
    }
}

TEST(Vst3Binary, EveryParameterReachesTheSound)
{
    // This instance keeps its initial settings and gives the sound that the others must depart
    // from.
    auto reference = loadVst3();
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(vekhost::prepare(*reference, 2, 2, rate, blockSize));
    const auto in = input(2);
    const auto untouched = vekhost::render(*reference, in, blockSize);
    // Each value has to differ from what a new instance holds, or the render would match the
    // reference and the test would fail. The tone, for instance, goes from its default of 0.5 to
    // 0.25.
    const std::pair<int, float> changes[] = {{0, 0.0f}, {1, 0.75f}, {2, 0.25f}, {3, 0.5f},
                                             {4, 0.8f}, {5, 1.0f},  {6, 0.0f},  {7, 1.0f}};
    for (const auto& [index, value] : changes)
    {
        // A new instance per parameter keeps the changes from adding up, so a difference can only
        // come from the one just set.
        auto plugin = loadVst3();
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(vekhost::prepare(*plugin, 2, 2, rate, blockSize));
        vekhost::setParameter(*plugin, index, value);
        EXPECT_FALSE(identical(vekhost::render(*plugin, in, blockSize), untouched)) << "parameter " << index;
    }
}

TEST(Vst3Binary, HostBypassPassesTheDryInputLate)
{
    for (const auto& [inputs, outputs] : {std::pair{1, 1}, {1, 2}, {2, 2}})
    {
        SCOPED_TRACE(testing::Message() << inputs << " to " << outputs);
        auto plugin = loadVst3();
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(vekhost::prepare(*plugin, inputs, outputs, rate, blockSize));
        ASSERT_NE(plugin->getBypassParameter(), nullptr);
        // Set before the first block, so the dry signal is expected from the start of the render,
        // with no stretch of processed sound ahead of it.
        plugin->getBypassParameter()->setValue(1.0f);
        const auto in = input(inputs);
        const auto out = vekhost::render(*plugin, in, blockSize);
        for (int ch = 0; ch < outputs; ++ch)
            for (int k = 0; k < out.getNumSamples(); ++k)
            {
                // The first 15 samples are zero, then output sample 20 is input sample 5. With one
                // input and two outputs, channel 1 is clamped to input 0, so both sides carry the
                // same signal. The match is exact: a bypass that altered the level at all would
                // fail.
                const float dry = k < 15 ? 0.0f : in.getSample(std::min(ch, inputs - 1), k - 15);
                ASSERT_EQ(out.getSample(ch, k), dry) << "channel " << ch << " sample " << k;
            }
    }
}

/** The processor's own chunk inside the component state: the wrapper appends its
    private data (the bypass) behind a zero word. */
juce::MemoryBlock chunkOf(const juce::MemoryBlock& componentState)
{
    // chunk | int64 0 | private data | int64 its size | "JUCEPrivateData"
    const auto* bytes = static_cast<const char*>(componentState.getData());
    // The length of "JUCEPrivateData" without a terminating zero.
    const size_t magic = 15;
    // The zero word, the size and the marker take 8 + 8 + 15 = 31 bytes. Anything shorter cannot
    // hold them and gives an empty block.
    if (componentState.getSize() < magic + 16)
        return {};
    std::uint64_t privateSize = 0;
    std::memcpy(&privateSize, bytes + componentState.getSize() - magic - 8, 8);
    // A state of 531 bytes with 100 private ones leaves 531 - 15 - 16 - 100 = 400 for the chunk.
    // The stored size is taken as it stands, so this is for states the plug-in itself has written.
    const size_t chunkSize = componentState.getSize() - magic - 16 - static_cast<size_t>(privateSize);
    return juce::MemoryBlock(bytes, chunkSize);
}

// Asks the component directly, because the framework's getStateInformation wraps the state in a
// container of its own. The returned block copies the bytes, since the stream ends with this
// function.
juce::MemoryBlock componentState(juce::AudioPluginInstance& plugin)
{
    Interfaces vst3(plugin);
    Steinberg::MemoryStream stream;
    EXPECT_EQ(vst3.component->getState(&stream), Steinberg::kResultOk);
    return juce::MemoryBlock(stream.getData(), static_cast<size_t>(stream.getSize()));
}

TEST(Vst3Binary, StateRestoresAFreshInstanceAndHoldsTheVst2Chunk)
{
    auto first = loadVst3();
    auto vst2 = loadVst2();
    ASSERT_TRUE(first != nullptr && vst2 != nullptr);
    // Only the VST 3 instance is prepared and rendered during the steps; the VST 2 one just takes
    // the settings and supplies the state to compare with.
    ASSERT_TRUE(vekhost::prepare(*first, 2, 2, rate, blockSize));
    const auto in = input(2);
    // A VST 3 host hands parameter changes to the processor with the next block, so
    // each one gets a block before the program changes.
    const juce::AudioBuffer<float> block(2, blockSize);
    // The steps leave 0.6 and 0.45 in program 1 and 0.3 and 1.0 in program 2, which stays current.
    // With edits in two programs, a chunk that kept only the current one would not match.
    const std::function<void(juce::AudioPluginInstance&)> steps[] = {
        [](auto& p) { p.setCurrentProgram(1); },         [](auto& p) { vekhost::setParameter(p, 1, 0.6f); },
        [](auto& p) { vekhost::setParameter(p, 4, 0.45f); }, [](auto& p) { p.setCurrentProgram(2); },
        [](auto& p) { vekhost::setParameter(p, 2, 0.3f); },  [](auto& p) { vekhost::setParameter(p, 5, 1.0f); },
    };
    for (const auto& step : steps)
    {
        step(*vst2);
        step(*first);
        vekhost::render(*first, block, blockSize);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);

    // The same XML document as the VST 2 chunk.
    const auto chunk = chunkOf(componentState(*first));
    const auto vst2Chunk = vekhost::bankChunk(*vst2);
    // Without this, two empty blocks would pass as equal.
    ASSERT_GT(vst2Chunk.getSize(), 0u);
    EXPECT_EQ(chunk, vst2Chunk);

    // Each state is in the form of its own format's hosting, so each later goes back to an
    // instance of the same format.
    juce::MemoryBlock state, state2;
    first->getStateInformation(state);
    vst2->getStateInformation(state2);
    auto second = loadVst3();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_TRUE(vekhost::prepare(*second, 2, 2, rate, blockSize));
    // Lets pending messages through, so that the hosted parameters read below have caught up with
    // the restored state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(second->getCurrentProgram(), 2);
    // Stops at 8 to compare the plug-in's own parameters, leaving out the wrapper's bypass and
    // program.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << i;

    // Saving again after a restore must give the same bytes, so a project does not change by being
    // opened and stored.
    EXPECT_EQ(chunkOf(componentState(*second)), vst2Chunk);

    // The first instance has run blocks; a fresh VST 2 given the same state is the
    // reference for the sound.
    auto fresh = loadVst2();
    ASSERT_NE(fresh, nullptr);
    fresh->setStateInformation(state2.getData(), static_cast<int>(state2.getSize()));
    ASSERT_TRUE(vekhost::prepare(*fresh, 2, 2, rate, blockSize));
    EXPECT_TRUE(identical(vekhost::render(*fresh, in, blockSize), vekhost::render(*second, in, blockSize)));
}

} // namespace
