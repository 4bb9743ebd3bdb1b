// The state extension carries the VST 2 chunk: a state saved by one instance restores a
// fresh one exactly, and the document inside is the one the VST 2 binary writes.
#include "Comparison.h"
#include "LilvHost.h"
#include "StateCalls.h"

namespace vektest::lv2
{
namespace
{

struct Setting
{
    int index;
    float value;
};
constexpr Setting edited[] = {{1, 0.6f}, {2, 0.3f}, {4, 0.45f}, {5, 1.0f}, {7, 1.0f}};

TEST(Lv2State, RestoresAFreshInstanceExactly)
{
    const auto in = input(2);
    Instance first(VEK_URI "/stereo", rate);
    ASSERT_TRUE(first.valid());
    for (const auto& s : edited)
        first.set(symbols[s.index], s.value);
    first.render(in, blockSize);
    LilvState* state = first.save();
    ASSERT_NE(state, nullptr);
    const auto chunk = saveRaw(first);

    Instance restored(VEK_URI "/stereo", rate);
    ASSERT_TRUE(restored.valid());
    restored.restore(state);
    lilv_state_free(state);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(restored.get(symbols[i]), first.get(symbols[i])) << symbols[i];
    EXPECT_EQ(saveRaw(restored).bytes, chunk.bytes);

    // Sounds as a fresh instance set up by hand.
    Instance byHand(VEK_URI "/stereo", rate);
    for (const auto& s : edited)
        byHand.set(symbols[s.index], s.value);
    EXPECT_TRUE(identical(restored.render(in, blockSize), byHand.render(in, blockSize)));
}

TEST(Lv2State, HoldsTheDocumentOfTheVst2Chunk)
{
    auto vst2 = loadVst2();
    ASSERT_NE(vst2, nullptr);
    Instance lv2(VEK_URI "/stereo", rate);
    ASSERT_TRUE(lv2.valid());
    for (const auto& s : edited)
    {
        vekhost::setParameter(*vst2, s.index, s.value);
        lv2.set(symbols[s.index], s.value);
    }
    lv2.render(input(2), blockSize);

    LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
    const auto stored = saveRaw(lv2, &status);
    ASSERT_EQ(status, LV2_STATE_SUCCESS);
    EXPECT_EQ(stored.type, World::get().map(LV2_ATOM__Chunk));
    EXPECT_EQ(stored.flags, static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));

    juce::MemoryBlock vst2Chunk; // effGetChunk's bytes, not the host's bank file around them
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(vst2.get(), vst2Chunk, false));
    EXPECT_EQ(std::vector<char>(static_cast<const char*>(vst2Chunk.getData()),
                                static_cast<const char*>(vst2Chunk.getData()) + vst2Chunk.getSize()),
              stored.bytes)
        << "the same bytes";
    const auto document = documentOf(stored.bytes.data(), stored.bytes.size());
    EXPECT_EQ(document, documentOf(static_cast<const char*>(vst2Chunk.getData()), vst2Chunk.getSize()));
    EXPECT_EQ(document.rfind("<Vek ", 0), 0u) << document;
}

TEST(Lv2State, ReactivatedInstanceCarriesNothingOfWhatItPlayed)
{
    // Two pasts, one loud and one silent: after deactivate and activate both play alike.
    auto loud = input(2);
    loud.applyGain(4.0f);
    juce::AudioBuffer<float> silence(2, loud.getNumSamples());
    silence.clear();

    Instance a(VEK_URI "/stereo", rate), b(VEK_URI "/stereo", rate);
    ASSERT_TRUE(a.valid() && b.valid());
    a.render(loud, blockSize);
    b.render(silence, blockSize);
    for (auto* instance : {&a, &b})
    {
        lilv_instance_deactivate(instance->instance);
        lilv_instance_activate(instance->instance);
    }
    const auto in = input(2);
    EXPECT_TRUE(identical(a.render(in, blockSize), b.render(in, blockSize)))
        << "no circuit state or dry delay carried over";
}

} // namespace
} // namespace vektest::lv2
