#pragma once

// The plug-in's own VST 3 interfaces, as a host holds them, for the calls the
// framework's hosting classes would not make.
#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <array>
#include <memory>
#include <vector>

namespace vst3test
{

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** The Vek.vst3 built with this tree. */
juce::File bundle();

/** Vek.vst3 and Vek.so through the framework's hosting, as a DAW loads them. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3();
std::unique_ptr<juce::AudioPluginInstance> loadVst2();

/** One second of the demo phrase, and a delayed copy on the second channel. */
juce::AudioBuffer<float> input(int channels);

bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** The component and its audio processor interface behind a hosted instance (none
    for no instance). */
struct Interfaces
{
    explicit Interfaces(juce::AudioPluginInstance* plugin);
    explicit Interfaces(juce::AudioPluginInstance& plugin) : Interfaces(&plugin) {}
    ~Interfaces();
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
};

/** One parameter change queue of one point. */
class PointQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    Steinberg::Vst::ParamID id = 0;
    Steinberg::Vst::ParamValue value = 0.0;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& v) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** Parameter changes of up to eight queues, set before a call. */
class Changes final : public Steinberg::Vst::IParameterChanges
{
public:
    void add(Steinberg::Vst::ParamID id, double value);
    void clear() { count = 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&, Steinberg::int32&) override
    {
        return nullptr;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<PointQueue, 8> queues;
    Steinberg::int32 count = 0;
};

/** A host's process call over buffers of its own: one input and one output bus of the
    given channel counts, each channel `frames` long. */
struct Call
{
    Call(int inputs, int outputs, int frames);

    /** Calls process for `frames` samples and returns its result. */
    Steinberg::tresult run(Steinberg::Vst::IAudioProcessor& processor, int frames);

    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
    Steinberg::Vst::AudioBusBuffers inBus{}, outBus{};
    Steinberg::Vst::ProcessData data{};
    Changes changes;
};

/** Sets up processing and activates, as a host does before its first call. */
bool start(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor, int inputs,
           int outputs, double sampleRate, int maxBlock);

/** A loaded plug-in with its interfaces, started for the given buses. */
struct Started
{
    Started(int inputs, int outputs, int maxBlock, double sampleRate = rate);
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Interfaces vst3;
    bool ok = false;
};

/** Fills a call's inputs from `source`, starting at sample `from`. */
void fill(Call& call, const juce::AudioBuffer<float>& source, int from, int frames);

} // namespace vst3test
