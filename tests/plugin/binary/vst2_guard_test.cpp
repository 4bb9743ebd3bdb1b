// The real Vek.so driven as a careless host drives it: through the raw VST 2 entry, with
// calls longer than the declared block, null and shared output buffers, and outputs
// placed over inputs. Every host buffer is a heap block of exactly the call's length,
// so AddressSanitizer sees any access beyond it; the audio must equal what a fresh
// instance gives for the same input in calls of the declared size.
#include "DemoPhrase.h"
#include "Descriptor.h"
#include "PluginHost.h"
#include "front/AllocationGuard.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace Vst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

namespace
{
constexpr float rate = 48000.0f;
constexpr int length = 9000; // no multiple of any call size below

using Entry = Vst2::AEffect* (*)(Vst2::audioMasterCallback);

// The framework asks the host for its transport once per block it processes.
std::atomic<int> blocksProcessed{0};

Vst2::VstIntPtr hostCallback(Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void*, float)
{
    if (opcode == Vst2::audioMasterVersion)
        return 2400;
    if (opcode == Vst2::audioMasterGetTime)
        ++blocksProcessed;
    return 0;
}

Entry entryPoint(const char* name)
{
    static void* library =
        dlopen(vekhost::defaultPluginFile().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<Entry>(dlsym(library, name)) : nullptr;
}

/** One instance, opened, at 48 kHz, in stereo processing so the channels differ. */
class Instance
{
public:
    /** declared: the block size sent before processing starts (0: none); inputs: the
        input channels of the speaker arrangement offered (0: none offered). */
    Instance(int declared, int inputs, const char* entry = "VSTPluginMain")
    {
        const Entry main = entryPoint(entry);
        effect = main != nullptr ? main(hostCallback) : nullptr;
        if (effect == nullptr)
            return;
        dispatch(Vst2::effOpen);
        dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, rate);
        if (declared > 0)
            dispatch(Vst2::effSetBlockSize, 0, declared);
        if (inputs > 0 && !vekhost::offerSpeakers(effect, inputs, 2))
            ADD_FAILURE() << "speakers refused";
        effect->setParameter(effect, 5, 1.0f);
        dispatch(Vst2::effMainsChanged, 0, 1);
    }

    ~Instance()
    {
        if (effect != nullptr)
            dispatch(Vst2::effClose);
    }

    Vst2::VstIntPtr dispatch(int opcode, int index = 0, Vst2::VstIntPtr value = 0, void* ptr = nullptr,
                             float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    Vst2::AEffect* effect = nullptr;
};

/** The demo phrase on the first channel, a later part of it on the second. */
std::vector<std::vector<float>> input(int channels)
{
    const auto phrase = vekhost::demoPhrase(rate);
    std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(length));
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < length; ++n)
            in[static_cast<size_t>(ch)][static_cast<size_t>(n)] = phrase.getSample(0, n + 4000 * ch);
    return in;
}

/** Two stereo outputs from distinct buffers, in calls of `block` frames. */
std::vector<std::vector<float>> reference(Instance& instance, std::vector<std::vector<float>> in, int block)
{
    std::vector<std::vector<float>> out(2, std::vector<float>(length));
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min(block, length - start);
        std::vector<float*> inputs, outputs;
        for (auto& channel : in)
            inputs.push_back(channel.data() + start);
        for (auto& channel : out)
            outputs.push_back(channel.data() + start);
        instance.effect->processReplacing(instance.effect, inputs.data(), outputs.data(), n);
    }
    return out;
}

struct Case
{
    const char* name;
    int declared;             // block size declared before processing (0: never)
    int declaredWhileRunning; // a larger size declared after processing started (0: none)
    int inputs;               // input channels, 2 unless a mono arrangement is offered
    int frames;               // the host's call size
    /** Per output channel: o its own buffer, i the same channel's input buffer (in place),
        x the other channel's input buffer, 0 output 0's pointer again, n null. Empty:
        no output array at all. */
    const char* outputs;
};

std::string nameOf(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Vst2Guard : public testing::TestWithParam<Case>
{
};

TEST_P(Vst2Guard, EqualsTheDeclaredBlocks)
{
    const Case c = GetParam();
    const int block = c.declared > 0 ? c.declared : 1024; // the framework's own until declared
    const auto in = input(c.inputs);

    Instance fresh(c.declared, c.inputs == 1 ? 1 : 0);
    ASSERT_NE(fresh.effect, nullptr);
    const auto expected = reference(fresh, in, block);

    Instance host(c.declared, c.inputs == 1 ? 1 : 0);
    ASSERT_NE(host.effect, nullptr);
    if (c.declaredWhileRunning > 0)
        host.dispatch(Vst2::effSetBlockSize, 0, c.declaredWhileRunning);

    const std::string routing = c.outputs;
    std::vector<std::vector<float>> got(2, std::vector<float>(length));
    std::vector<bool> checked(2, false);
    for (int start = 0; start < length; start += c.frames)
    {
        const int n = std::min(c.frames, length - start);
        // Buffers of exactly the call's length, as a host allocates them.
        std::vector<std::vector<float>> inBuffers, outBuffers(2, std::vector<float>(static_cast<size_t>(n), 7.0f));
        for (const auto& channel : in)
            inBuffers.emplace_back(channel.begin() + start, channel.begin() + start + n);
        std::vector<float*> inputs;
        for (auto& buffer : inBuffers)
            inputs.push_back(buffer.data());

        std::vector<float*> outputs;
        for (size_t ch = 0; ch < routing.size(); ++ch)
        {
            switch (routing[ch])
            {
            case 'o': outputs.push_back(outBuffers[ch].data()); break;
            case 'i': outputs.push_back(inputs[ch]); break;
            case 'x': outputs.push_back(inputs[1 - ch]); break;
            case '0': outputs.push_back(outputs[0]); break;
            default: outputs.push_back(nullptr); break;
            }
        }

        blocksProcessed = 0;
        host.effect->processReplacing(host.effect, inputs.data(), routing.empty() ? nullptr : outputs.data(), n);
        EXPECT_EQ(blocksProcessed, (n + block - 1) / block) << "call at " << start;

        // The first output channel naming a buffer fills it.
        for (size_t ch = 0; ch < outputs.size(); ++ch)
        {
            if (outputs[ch] == nullptr || std::find(outputs.begin(), outputs.begin() + ch, outputs[ch]) !=
                                              outputs.begin() + ch)
                continue;
            checked[ch] = true;
            std::memcpy(got[ch].data() + start, outputs[ch], sizeof(float) * static_cast<size_t>(n));
        }
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        if (checked[ch])
        {
            EXPECT_TRUE(got[ch] == expected[ch]) << "channel " << ch;
        }
    }
    if (c.inputs == 2 && checked[0] && checked[1])
    {
        EXPECT_FALSE(expected[0] == expected[1]) << "the channels differ, so a swap would show";
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, Vst2Guard,
                         testing::Values(
                             // Longer than declared, every buffer distinct.
                             Case{"Declared64Called4096", 64, 0, 2, 4096, "oo"},
                             Case{"Declared64Called1000", 64, 0, 2, 1000, "oo"},
                             Case{"NeverDeclaredCalled4096", 0, 0, 2, 4096, "oo"},
                             Case{"LargerDeclaredWhileRunning", 64, 4096, 2, 4096, "oo"},
                             // In place, straight and with the channels swapped.
                             Case{"InPlace4096", 64, 0, 2, 4096, "ii"},
                             Case{"InPlace1000", 64, 0, 2, 1000, "ii"},
                             Case{"InPlaceSwapped1000", 64, 0, 2, 1000, "xx"},
                             // Outputs the framework's wrapper cannot take as they are.
                             Case{"AliasedOutputs4096", 64, 0, 2, 4096, "o0"},
                             Case{"AliasedOutputsOverInput1000", 64, 0, 2, 1000, "i0"},
                             Case{"NullSecondOutput4096", 64, 0, 2, 4096, "on"},
                             Case{"NullFirstOutput1000", 64, 0, 2, 1000, "no"},
                             Case{"NullOutputs4096", 64, 0, 2, 4096, "nn"},
                             Case{"NoOutputArray1000", 64, 0, 2, 1000, ""},
                             Case{"NeverDeclaredAliased4096", 0, 0, 2, 4096, "o0"},
                             Case{"MonoInAliasedOutputs4096", 64, 0, 1, 4096, "o0"},
                             Case{"MonoInCalled64", 64, 0, 1, 64, "oo"}),
                         nameOf);

TEST(Vst2GuardEntries, EveryExportedEntryIsGuarded)
{
    ASSERT_NE(entryPoint("VSTPluginMain"), nullptr);
    ASSERT_NE(entryPoint("main"), nullptr) << "older Linux hosts look for main";
    EXPECT_EQ(entryPoint("juce_VSTPluginMain"), nullptr) << "the framework's own entry stays inside";

    Instance current(64, 0, "VSTPluginMain");
    Instance old(64, 0, "main");
    ASSERT_NE(current.effect, nullptr);
    ASSERT_NE(old.effect, nullptr);
    EXPECT_EQ(old.effect->dispatcher, current.effect->dispatcher);
    EXPECT_EQ(old.effect->processReplacing, current.effect->processReplacing);
    EXPECT_EQ(old.effect->processDoubleReplacing, current.effect->processDoubleReplacing);
    EXPECT_EQ(old.effect->process, nullptr) << "the framework offers no accumulating entry";
}

} // namespace

namespace
{
// A host that plays automation and program changes on the audio thread, right before each
// block, as Ardour plays a VST 2's automation: the plug-in must not touch the heap for it.
TEST(Vst2Realtime, AutomationAndProgramsOnTheAudioThreadAllocateNothing)
{
    Instance instance(256, 0);
    ASSERT_NE(instance.effect, nullptr);
    std::vector<std::vector<float>> in = input(2), out(2, std::vector<float>(256));
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    instance.effect->processReplacing(instance.effect, inputs, outputs, 256);

    struct Change
    {
        int parameter; // -1: a program change to `value`
        float value;
    };
    const Change changes[] = {
        {1, 0.25f}, {2, 0.75f}, {3, 0.5f}, {4, 0.6f}, {7, 1.0f}, {6, 0.0f}, {5, 0.0f}, {0, 0.0f},
        {0, 1.0f},  {-1, 3},    {1, 1.0f}, {-1, 2},   {-1, 0},   {7, 0.0f}, {6, 1.0f}, {1, 0.0f},
    };
    for (const Change& change : changes)
    {
        const AllocationGuard guard;
        if (change.parameter < 0)
            instance.dispatch(Vst2::effSetProgram, 0, static_cast<Vst2::VstIntPtr>(change.value));
        else
            instance.effect->setParameter(instance.effect, change.parameter, change.value);
        instance.effect->processReplacing(instance.effect, inputs, outputs, 256);
        EXPECT_EQ(guard.Allocations(), 0) << "parameter " << change.parameter << " to " << change.value;
    }
}
} // namespace
