// The VST 3 component against hostile hosts, through its own interfaces: calls longer
// than the declared block, null and aliased buffers, unusable parameter values and
// rates, calls before activation and broken states. Run under AddressSanitizer by
// tools/asan.sh.
#include "PluginHost.h"
#include "Vst3Access.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>


namespace
{
using namespace vst3test;
using Steinberg::kResultTrue;

// The negated comparison is deliberate: any comparison with NaN is false, so a NaN fails here,
// while "abs >= 100" would let it through. A sample of 99.9 passes and 100 does not. The channel
// must hold at least `frames` samples.
bool finiteAndBounded(const std::vector<float>& channel, int frames)
{
    for (int k = 0; k < frames; ++k)
        if (!(std::abs(channel[static_cast<size_t>(k)]) < 100.0f))
            return false;
    return true;
}

/** The live program's eight values as the processor holds them, read from its state. */
std::vector<float> liveValues(Interfaces& vst3)
{
    Steinberg::MemoryStream stream;
    vst3.component->getState(&stream);
    // The framework's binary XML: "VC2!", a 32-bit size, the text.
    if (stream.getSize() <= 8)
        return {};
    // Cutting from the opening to the closing tag leaves the element alone, without the XML
    // declaration ahead of it or the private data the wrapper appends behind it.
    const auto text = juce::String::fromUTF8(stream.getData() + 8, static_cast<int>(stream.getSize() - 8));
    const auto xml = juce::parseXML(text.fromFirstOccurrenceOf("<Vek", true, false).upToLastOccurrenceOf("</Vek>", true, false));
    std::vector<float> values;
    if (xml == nullptr)
        return values;
    const int live = xml->getIntAttribute("cprog");
    // A missing list or an index beyond it leaves the result empty, which is why callers assert a
    // size of 8 before they index it. A missing attribute reads as -1, outside the 0 to 1 that
    // parameters use, so it cannot pass for a real value.
    if (auto* programs = xml->getChildByName("programs"))
        if (auto* program = programs->getChildElement(live))
            for (int i = 0; i < 8; ++i)
                values.push_back(static_cast<float>(program->getDoubleAttribute("p" + juce::String(i), -1.0)));
    return values;
}

/** Renders `total` samples of the phrase in calls of `callFrames`. */
std::vector<std::vector<float>> renderRaw(Started& s, int inputs, int outputs, int callFrames, int total)
{
    const auto source = input(inputs);
    Call call(inputs, outputs, callFrames);
    std::vector<std::vector<float>> result(static_cast<size_t>(outputs));
    // `total` should be a multiple of `callFrames`: 8000 in calls of 1000 makes 8 calls. Otherwise
    // the last call still runs in full and the result is longer than asked.
    for (int done = 0; done < total; done += callFrames)
    {
        fill(call, source, done, callFrames);
        EXPECT_EQ(call.run(*s.vst3.processor, callFrames), kResultTrue);
        for (int ch = 0; ch < outputs; ++ch)
            result[static_cast<size_t>(ch)].insert(result[static_cast<size_t>(ch)].end(), call.out[static_cast<size_t>(ch)].begin(),
                                                   call.out[static_cast<size_t>(ch)].end());
    }
    return result;
}

TEST(Vst3Guard, CallsLongerThanTheDeclaredBlock)
{
    Started declared(2, 2, 1000);
    // Each call of 1000 samples is far beyond the declared 64 and no multiple of it: 15 times 64
    // is 960, with 40 left over. The remainder is therefore tested too.
    Started small(2, 2, 64);
    ASSERT_TRUE(declared.ok && small.ok);
    // Every instance renders once only, from its initial state. A second render would start with
    // the history of the first and could not be compared.
    const auto expected = renderRaw(declared, 2, 2, 1000, 8000);
    const auto got = renderRaw(small, 2, 2, 1000, 8000);
    EXPECT_EQ(got, expected) << "split into the declared block, the same samples";

    // Buffers sized by this declaration would need about 8 GB for each channel of floats, so the
    // start can only succeed if the plug-in does not take the number literally.
    Started huge(2, 2, std::numeric_limits<Steinberg::int32>::max());
    ASSERT_TRUE(huge.ok) << "a huge declared block is served in pieces";
    EXPECT_EQ(renderRaw(huge, 2, 2, 1000, 8000), expected);
}

TEST(Vst3Guard, NullAndAliasedBuffers)
{
    // The same instance serves all the cases below, so a spoilt call must also leave it fit for
    // the next one.
    Started s(2, 2, 256);
    ASSERT_TRUE(s.ok);
    const auto source = input(2);
    Call call(2, 2, 256);
    fill(call, source, 0, 256);

    struct Case
    {
        const char* what;
        void (*spoil)(Call&);
    };
    // The cases change only the pointers and counts handed to the plug-in. The sample vectors stay
    // whole, so they can be examined after the call whatever it was given.
    const Case cases[] = {
        {"a null input channel", [](Call& c) { c.inPointers[1] = nullptr; }},
        {"a null output channel", [](Call& c) { c.outPointers[0] = nullptr; }},
        {"null channel arrays", [](Call& c) { c.inBus.channelBuffers32 = c.outBus.channelBuffers32 = nullptr; }},
        {"null buses", [](Call& c) { c.data.inputs = c.data.outputs = nullptr; }},
        {"no buses", [](Call& c) { c.data.numInputs = c.data.numOutputs = 0; }},
        {"fewer channels than declared", [](Call& c) { c.inBus.numChannels = c.outBus.numChannels = 1; }},
        {"in place", [](Call& c) { c.outPointers = c.inPointers; c.outBus.channelBuffers32 = c.outPointers.data(); }},
        {"two outputs on one buffer", [](Call& c) { c.outPointers[1] = c.outPointers[0]; }},
        {"an output on the other input", [](Call& c) { c.outPointers[0] = c.inPointers[1]; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new call for each case, filled before it is spoilt, so one case's pointers do not
        // carry over into the next.
        Call spoilt(2, 2, 256);
        fill(spoilt, source, 0, 256);
        c.spoil(spoilt);
        EXPECT_EQ(spoilt.run(*s.vst3.processor, 256), kResultTrue);
        for (auto& channel : spoilt.out)
            EXPECT_TRUE(finiteAndBounded(channel, 256));
        // The inputs are checked as well, because in the aliased cases the plug-in writes its
        // output into them.
        for (auto& channel : spoilt.in)
            EXPECT_TRUE(finiteAndBounded(channel, 256));
    }

    // In place gives what separate buffers give.
    Started a(2, 2, 256), b(2, 2, 256);
    ASSERT_TRUE(a.ok && b.ok);
    Call separate(2, 2, 256), inPlace(2, 2, 256);
    fill(separate, source, 0, 256);
    fill(inPlace, source, 0, 256);
    // The bus holds a raw pointer to the array inside the vector, so it is set after the
    // assignment, which may replace that array.
    inPlace.outPointers = inPlace.inPointers;
    inPlace.outBus.channelBuffers32 = inPlace.outPointers.data();
    separate.run(*a.vst3.processor, 256);
    inPlace.run(*b.vst3.processor, 256);
    // The in-place result lies in the input vectors, hence `in` on one side and `out` on the
    // other. Two new instances give both calls the same starting state.
    EXPECT_EQ(inPlace.in, separate.out);
}

TEST(Vst3Guard, UnusableParameterValues)
{
    Started s(2, 2, 256);
    ASSERT_TRUE(s.ok);
    const auto source = input(2);
    Call call(2, 2, 256);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Seven changes in one call, within the eight queues that Changes holds.
    call.changes.add(1, nan);
    call.changes.add(2, inf);
    call.changes.add(3, -5.0);
    call.changes.add(4, 1e30);
    call.changes.add(5, -inf);
    call.changes.add(9, inf);   // the program parameter
    call.changes.add(1234, 0.5); // no such parameter
    fill(call, source, 0, 256);
    EXPECT_EQ(call.run(*s.vst3.processor, 256), kResultTrue);
    // Further blocks follow because a bad value could enter the processing state and show only
    // later. They continue the phrase, from sample 256 to 5119.
    for (int block = 1; block < 20; ++block)
    {
        fill(call, source, 256 * block, 256);
        call.run(*s.vst3.processor, 256);
        for (auto& channel : call.out)
            ASSERT_TRUE(finiteAndBounded(channel, 256)) << "block " << block;
    }
    const auto values = liveValues(s.vst3);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values[1], 0.0f) << "NaN changes nothing";
    // Values out of range end at the nearest limit: infinity and 1e30 become 1, while -5 and minus
    // infinity become 0.
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[3], 0.0f);
    EXPECT_EQ(values[4], 1.0f);
    EXPECT_EQ(values[5], 0.0f);

    // The same values through the edit controller and the framework's host, as a
    // generic editor sends them.
    auto hosted = loadVst3();
    ASSERT_NE(hosted, nullptr);
    ASSERT_TRUE(vekhost::prepare(*hosted, 2, 2, rate, blockSize));
    Interfaces vst3(*hosted);
    for (const double value : {nan, inf, -inf, -3.0, 7.0})
    {
        SCOPED_TRACE(value);
        // All ten parameters take the value, the wrapper's bypass and program included.
        for (int i = 0; i < 10; ++i)
            hosted->getParameters()[i]->setValue(static_cast<float>(value));
        const auto out = vekhost::render(*hosted, source, blockSize);
        ASSERT_EQ(out.getNumChannels(), 2);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT(out.getMagnitude(ch, 0, out.getNumSamples()), 100.0f);
        // Written as two bounds that must both hold, so a NaN in the stored state fails as well as
        // a number out of range.
        for (const float v : liveValues(vst3))
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    }
}

TEST(Vst3Guard, UnusableRatesAndBlocks)
{
    // Started at 256 samples and the normal rate. This is the setup that has to survive the
    // refusals below.
    Started s(2, 2, 256);
    ASSERT_TRUE(s.ok);
    using namespace Steinberg::Vst;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Beyond 10 MHz the circuit's settling at start would take minutes.
    for (const double badRate : {0.0, -48000.0, nan, std::numeric_limits<double>::infinity(), 1.1e7, 1e12})
    {
        ProcessSetup setup{kRealtime, kSample32, 256, badRate};
        // Any result other than success will do; the test does not fix which error the plug-in
        // reports.
        EXPECT_NE(s.vst3.processor->setupProcessing(setup), kResultTrue) << badRate;
    }
    for (const Steinberg::int32 badBlock : {0, -1})
    {
        ProcessSetup setup{kRealtime, kSample32, badBlock, rate};
        EXPECT_NE(s.vst3.processor->setupProcessing(setup), kResultTrue) << badBlock;
    }
    ProcessSetup doubles{kRealtime, kSample64, 256, rate};
    EXPECT_NE(s.vst3.processor->setupProcessing(doubles), kResultTrue);

    Call call(2, 2, 256);
    fill(call, input(2), 0, 256);
    // Nothing is set up or activated again before this call, so it shows that a refused setup
    // leaves the running one in force.
    EXPECT_EQ(call.run(*s.vst3.processor, 256), kResultTrue) << "the last good setup stays";
    EXPECT_NE(call.run(*s.vst3.processor, -5), kResultTrue);
    // The sample size stays at 64 bits in this call from here on, so it is the last use of it.
    call.data.symbolicSampleSize = kSample64;
    EXPECT_NE(call.run(*s.vst3.processor, 256), kResultTrue);

    // Rates no interface offers, but within reach, give sound that stays bounded.
    for (const double oddRate : {1.0, 0.01, 1e7})
    {
        SCOPED_TRACE(oddRate);
        Started odd(2, 2, 256, oddRate);
        // Refusing such a rate is acceptable too. Only a rate that the plug-in takes must also
        // give bounded sound.
        if (!odd.ok)
            continue;
        const auto out = renderRaw(odd, 2, 2, 256, 2048);
        for (auto& channel : out)
            EXPECT_TRUE(finiteAndBounded(channel, 2048));
    }
}

TEST(Vst3Guard, CallsBeforeActivation)
{
    auto plugin = loadVst3();
    ASSERT_NE(plugin, nullptr);
    Interfaces vst3(*plugin);
    ASSERT_NE(vst3.processor, nullptr);
    // Sent so that the component is inactive whatever the hosting did while loading. Processing
    // stops before deactivation, the reverse of the order at the start.
    vst3.processor->setProcessing(false);
    vst3.component->setActive(false);
    Call call(2, 2, 256);
    fill(call, input(2), 0, 256);
    call.changes.add(1, 0.75);
    // The outputs are filled with 7 so that a call which returns without writing them is told
    // apart from one that writes silence.
    for (auto& channel : call.out)
        std::fill(channel.begin(), channel.end(), 7.0f);
    EXPECT_EQ(call.run(*vst3.processor, 256), kResultTrue);
    for (auto& channel : call.out)
        EXPECT_EQ(channel, std::vector<float>(256, 0.0f)) << "silence until the host activates";
    const auto values = liveValues(vst3);
    ASSERT_EQ(values.size(), 8u);
    // The value came in with the one call made while inactive, so the processor must read the
    // parameter changes even when it renders nothing.
    EXPECT_EQ(values[1], 0.75f) << "parameters apply all the same";
}

/** A stream over bytes of our own. */
juce::MemoryBlock stateOf(Interfaces& vst3)
{
    Steinberg::MemoryStream stream;
    vst3.component->getState(&stream);
    return juce::MemoryBlock(stream.getData(), static_cast<size_t>(stream.getSize()));
}

// The stream works on the caller's memory without copying it, so `bytes` has to live until the
// call returns. The cast is there because the stream's constructor takes a non-const pointer.
Steinberg::tresult setState(Interfaces& vst3, const juce::MemoryBlock& bytes)
{
    Steinberg::MemoryStream stream(const_cast<void*>(bytes.getData()), static_cast<Steinberg::TSize>(bytes.getSize()));
    return vst3.component->setState(&stream);
}

TEST(Vst3Guard, BrokenStatesChangeNothing)
{
    Started s(2, 2, 256);
    ASSERT_TRUE(s.ok);
    // Moves away from the initial program, so a failed restore that fell back to the defaults
    // would show up as a changed state.
    s.plugin->setCurrentProgram(2);
    const auto before = stateOf(s.vst3);

    // A fixed seed makes the garbage the same on every run, so a failure can be repeated.
    juce::Random random(1);
    juce::MemoryBlock garbage(4000);
    random.fillBitsRandomly(garbage.getData(), garbage.getSize());

    // A real state whose trailer claims more private data than there is.
    juce::MemoryBlock lying = before;
    const std::uint64_t huge = 1ull << 62;
    // The size field is the 8 bytes just ahead of the 15-byte marker at the end. Only this field
    // changes; the chunk before it stays intact.
    std::memcpy(static_cast<char*>(lying.getData()) + lying.getSize() - 15 - 8, &huge, 8);

    // Half of the state loses its end, marker included, while the header still gives the size of
    // the whole text. The next block is the opposite: the marker with nothing before it.
    juce::MemoryBlock truncated(before.getData(), before.getSize() / 2);
    juce::MemoryBlock trailerOnly(static_cast<const char*>(before.getData()) + before.getSize() - 15, 15);
    // Well-formed XML with the expected root tag but another version and no parameter values,
    // given as plain text without the binary header.
    const juce::String otherVersion = "<?xml version=\"1.0\"?><Vek version=\"9.9\"><program/></Vek>";
    juce::MemoryBlock foreign(otherVersion.toRawUTF8(), otherVersion.getNumBytesAsUTF8());

    for (const auto* bytes : {&garbage, &lying, &truncated, &trailerOnly, &foreign})
    {
        setState(s.vst3, *bytes);
        // The state is compared after each attempt and the result of setState is left open: what
        // counts is that not a byte of the state has moved.
        EXPECT_EQ(stateOf(s.vst3), before);
    }
    EXPECT_EQ(s.vst3.component->setState(nullptr), Steinberg::kInvalidArgument);
    Steinberg::MemoryStream empty;
    EXPECT_NE(s.vst3.component->setState(&empty), kResultTrue);

    // After all the refusals the good state must still be accepted, and reading it back must give
    // the same bytes.
    EXPECT_EQ(setState(s.vst3, before), kResultTrue);
    EXPECT_EQ(stateOf(s.vst3), before);
}

} // namespace
