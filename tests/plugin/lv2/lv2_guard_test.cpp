// Hostile hosts: everything a host may get wrong that the LV2 side must survive, run
// under AddressSanitizer by tools/asan.sh. Each case checks the sound too, so a guard
// that only avoids the crash but plays garbage fails.
#include "Comparison.h"
#include "LilvHost.h"
#include "StateCalls.h"

#include <cmath>
#include <limits>

namespace vektest::lv2
{
namespace
{

constexpr const char* stereo = VEK_URI "/stereo";

// Stops at the first NaN or infinity of either sign. An empty buffer counts as finite.
bool allFinite(const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int k = 0; k < b.getNumSamples(); ++k)
            if (!std::isfinite(b.getSample(ch, k)))
                return false;
    return true;
}

// Refusal means that no instance comes into being. Besides zero, negative and non-finite rates,
// the list has 10 and 1e12, which are ordinary positive numbers but far outside the usable range.
// The exact limits are not pinned here.
TEST(Lv2Guard, RefusesRatesTheCircuitCannotRunAt)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {0.0, -48000.0, std::nan(""), inf, -inf, 10.0, 1e12})
    {
        Instance instance(stereo, bad);
        EXPECT_FALSE(instance.valid()) << bad;
    }
    for (const double good : {8000.0, 44100.0, 384000.0})
    {
        SCOPED_TRACE(good);
        Instance instance(stereo, good);
        ASSERT_TRUE(instance.valid());
        EXPECT_TRUE(allFinite(instance.render(input(2), blockSize)));
    }
}

TEST(Lv2Guard, PlaysInAHostThatGivesNoFeatures)
{
    Instance bare(stereo, rate, 0, true, false);
    ASSERT_TRUE(bare.valid());
    Instance full(stereo, rate);
    const auto in = input(2);
    EXPECT_TRUE(identical(bare.render(in, blockSize), full.render(in, blockSize)));
    // Starts as success, so the expected error can only come from the save itself.
    LV2_State_Status status = LV2_STATE_SUCCESS;
    saveRaw(bare, &status);
    EXPECT_EQ(status, LV2_STATE_ERR_NO_FEATURE) << "no state without a map for its key";
}

// One instance gets the entire input in a single run, the other gets it already cut by the host.
// Equal output means the plug-in cuts at the same places: with 64 declared, a run of 1000 samples
// is 15 pieces of 64 and one of 40.
TEST(Lv2Guard, RunsLongerThanTheDeclaredBlockArePlayedInPieces)
{
    const auto in = input(2);
    for (const int declared : {64, 0}) // 0: nothing declared, the framework's 1024
    {
        SCOPED_TRACE(declared);
        const int piece = declared > 0 ? declared : 1024;
        Instance whole(stereo, rate, declared);
        Instance pieces(stereo, rate, declared);
        ASSERT_TRUE(whole.valid());
        EXPECT_TRUE(identical(whole.render(in, in.getNumSamples()), pieces.render(in, piece)));
    }
}

// The first run has nothing connected and no assertion after it, because returning at all is the
// check. The second connects the outputs alone and looks at what is written.
TEST(Lv2Guard, UnconnectedPortsReadAsSilenceOrAreLeftAlone)
{
    Instance instance(stereo, rate);
    ASSERT_TRUE(instance.valid());
    for (uint32_t i = 0; i < instance.controls.size(); ++i)
        lilv_instance_connect_port(instance.instance, i, nullptr);
    lilv_instance_run(instance.instance, 512);

    // Outputs only: processed silence.
    juce::AudioBuffer<float> out(2, 512);
    // A new JUCE buffer holds undefined samples, so it is cleared before the plug-in gets it.
    out.clear();
    for (uint32_t c = 0; c < 2; ++c)
        lilv_instance_connect_port(instance.instance, instance.audioOut[c], out.getWritePointer(static_cast<int>(c)));
    lilv_instance_run(instance.instance, 512);
    EXPECT_TRUE(allFinite(out));
    // A small bound instead of zero, since a processed silence need not be exactly zero.
    EXPECT_LT(out.getMagnitude(0, 512), 0.01f);
}

// LV2 lets a host share memory between inputs and outputs unless the plug-in forbids it. In the
// crossed case output 0 lies on input 1, so writing one channel before the other is read would
// destroy input still needed.
TEST(Lv2Guard, InPlaceAndCrossedBuffersSoundAsSeparateOnes)
{
    const auto in = input(2);
    Instance reference(stereo, rate);
    const auto expected = reference.render(in, blockSize);

    for (const bool crossed : {false, true})
    {
        SCOPED_TRACE(crossed ? "outputs on the other channel's input" : "in place");
        Instance instance(stereo, rate);
        ASSERT_TRUE(instance.valid());
        juce::AudioBuffer<float> buffers(2, blockSize), result(2, in.getNumSamples());
        for (int c = 0; c < 2; ++c)
        {
            lilv_instance_connect_port(instance.instance, instance.audioIn[static_cast<size_t>(c)], buffers.getWritePointer(c));
            // Crossed, channel 0 writes to buffer 1 and channel 1 to buffer 0.
            lilv_instance_connect_port(instance.instance, instance.audioOut[static_cast<size_t>(c)],
                                       buffers.getWritePointer(crossed ? 1 - c : c));
        }
        // The inputs are refilled before every run because the outputs have overwritten them. The
        // last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        for (int start = 0; start < in.getNumSamples(); start += blockSize)
        {
            const int n = std::min(blockSize, in.getNumSamples() - start);
            for (int c = 0; c < 2; ++c)
                buffers.copyFrom(c, 0, in, c, start, n);
            lilv_instance_run(instance.instance, static_cast<uint32_t>(n));
            // Each channel is read from the buffer its output was connected to, which undoes the
            // crossing.
            for (int c = 0; c < 2; ++c)
                result.copyFrom(c, start, buffers, crossed ? 1 - c : c, 0, n);
        }
        EXPECT_TRUE(identical(result, expected));
    }
}

// The hostile instance gets the raw value and the reference gets the legal value it should act as;
// from there on both must sound the same.
TEST(Lv2Guard, NonFiniteAndOutOfRangeControlsAreHeldOrLimited)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* symbol;
        float sent;
        float playsAs; // NaN: the value before stays
    };
    // Values beyond the range play as the nearer end, so 7 on drive is 1 and -3 on tone is 0.
    // Infinities follow the same rule, while NaN has no nearer end and leaves the control as it
    // was.
    const Case cases[] = {
        {"drive", nan, nan},      {"drive", inf, 1.0f},     {"drive", -inf, 0.0f}, {"drive", 7.0f, 1.0f},
        {"input_gain", 1e30f, 1.0f}, {"tone", -3.0f, 0.0f}, {"model", 2.0f, 1.0f}, {"quality", nan, nan},
        {"enabled", nan, nan},
    };
    const auto in = input(2);
    const int half = in.getNumSamples() / 2;
    juce::AudioBuffer<float> first(2, half), second(2, half);
    for (int c = 0; c < 2; ++c)
    {
        first.copyFrom(c, 0, in, c, 0, half);
        second.copyFrom(c, 0, in, c, half, half);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.symbol << " = " << c.sent);
        Instance hostile(stereo, rate), reference(stereo, rate);
        ASSERT_TRUE(hostile.valid());
        // Drive is moved and played on both sides first, so a NaN sent to it has a known earlier
        // value, 0.5, to hold.
        hostile.set("drive", 0.5f);
        reference.set("drive", 0.5f);
        hostile.render(first, blockSize);
        reference.render(first, blockSize);
        hostile.set(c.symbol, c.sent);
        // NaN is unequal even to itself, so only isnan can recognise the marker. The reference is
        // then left untouched.
        if (!std::isnan(c.playsAs))
            reference.set(c.symbol, c.playsAs);
        const auto out = hostile.render(second, blockSize);
        EXPECT_TRUE(allFinite(out));
        EXPECT_TRUE(identical(out, reference.render(second, blockSize)));
    }
}

TEST(Lv2Guard, RunBeforeActivatePlaysAsAfter)
{
    const auto in = input(2);
    Instance early(stereo, rate, 4096, false);
    ASSERT_TRUE(early.valid());
    Instance activated(stereo, rate);
    EXPECT_TRUE(identical(early.render(in, blockSize), activated.render(in, blockSize)));
}

// Takes a state from a running instance, offers it altered copies, and after each refusal saves
// again to see that not one byte has moved.
TEST(Lv2Guard, StateFromElsewhereChangesNothing)
{
    auto& w = World::get();
    Instance instance(stereo, rate);
    ASSERT_TRUE(instance.valid());
    instance.set("drive", 0.7f);
    // A plug-in reads its ports in run(), so the new drive value must be played before the save
    // can hold it.
    instance.render(input(2), blockSize);
    const auto good = saveRaw(instance);
    ASSERT_FALSE(good.bytes.empty());

    // Key and flags stay those of the good state, so a refusal can come only from the bytes or the
    // type.
    const auto withBytes = [&good](std::vector<char> bytes, uint32_t type) {
        StoredValue v = good;
        v.bytes = std::move(bytes);
        v.type = type;
        return v;
    };
    // Lays out four fixed bytes, a 32-bit length, the text and a closing zero. The length counts
    // that zero: "abc" has length 4 and makes 12 bytes. With a correct frame, the refusal has to
    // come from the document inside.
    const auto chunkOf = [](const std::string& text) {
        std::vector<char> bytes = {0x56, 0x43, 0x32, 0x21};
        const auto n = static_cast<uint32_t>(text.size() + 1);
        // Low byte first: a length of 300 is stored as 2c 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((n >> shift) & 0xff));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    };
    const uint32_t chunkType = w.map(LV2_ATOM__Chunk);
    // The truncated case keeps 9 bytes: in chunkOf's layout, the frame of 8 and one character,
    // while the length still promises the full text.
    const StoredValue hostile[] = {
        withBytes(good.bytes, w.map(LV2_ATOM__String)),                     // another type
        withBytes({}, chunkType),                                           // empty
        withBytes(std::vector<char>(good.bytes.begin(), good.bytes.begin() + 9), chunkType), // truncated
        withBytes(std::vector<char>(5000, '\x7f'), chunkType),              // garbage
        withBytes(chunkOf("<Vek cprog=\"0\" version=\"1\"><programs><program"), chunkType), // malformed
        withBytes(chunkOf("<Other version=\"7\"><programs/></Other>"), chunkType), // another product's
    };
    // All cases go to the same instance, so damage done by one would also show in the saves that
    // follow.
    for (size_t k = 0; k < std::size(hostile); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_NE(restoreRaw(instance, hostile[k]), LV2_STATE_SUCCESS);
        EXPECT_EQ(saveRaw(instance).bytes, good.bytes);
    }
    // A sound value under an unknown key must be reported as missing, not as broken.
    StoredValue otherKey = good;
    otherKey.key = w.map(VEK_URI "/state#other");
    EXPECT_EQ(restoreRaw(instance, otherKey), LV2_STATE_ERR_NO_PROPERTY);
    // After all the refusals the instance must still accept its own state.
    EXPECT_EQ(restoreRaw(instance, good), LV2_STATE_SUCCESS);
}

} // namespace
} // namespace vektest::lv2
