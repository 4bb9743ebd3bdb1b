/*
 * Loads the built plug-ins through the test host and drives the VST3 one directly through its own
 * interfaces, without JUCE's processing in between. Interfaces gets the component and the
 * processor out of a loaded instance, and start() brings them to the processing state, which
 * Started does in one step. After that a test fills a Call with input, adds parameter changes and
 * runs it block by block. The buffers and the change list belong to the Call, and the plug-in sees
 * them only through pointers.
 */
#include "Vst3Access.h"

#include "DemoPhrase.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vst3test
{

juce::File bundle()
{
    return juce::File(juce::String(VEK_VST3_BUNDLE));
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    juce::String error;
    auto plugin = vekhost::load(bundle(), rate, blockSize, error);
    // A failed load is recorded but does not end the test, so the caller can receive null.
    // Interfaces accepts that.
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

std::unique_ptr<juce::AudioPluginInstance> loadVst2()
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

// Compares bits, not values: 0.0 and -0.0 count as different, and equal NaN patterns as the same.
bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

Interfaces::Interfaces(juce::AudioPluginInstance* plugin)
{
    if (plugin == nullptr)
        return;
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            // The component is borrowed and stays valid only as long as the plug-in instance.
            component = client.getIComponentPtr();
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions(visitor);
    component = visitor.component;
    if (component != nullptr)
        component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
}

// Gives back the reference that queryInterface added. This has to happen before the plug-in
// instance goes away.
Interfaces::~Interfaces()
{
    if (processor != nullptr)
        processor->release();
}

Steinberg::tresult PointQueue::getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                        Steinberg::Vst::ParamValue& v)
{
    // Each queue holds a single point at offset 0, so a change takes effect at the start of its
    // block.
    if (index != 0)
        return Steinberg::kInvalidArgument;
    offset = 0;
    v = value;
    return Steinberg::kResultTrue;
}

// Takes the next queue even if the id was added before. There must be room in queues for all
// changes added between two runs.
void Changes::add(Steinberg::Vst::ParamID id, double value)
{
    auto& queue = queues[static_cast<size_t>(count++)];
    queue.id = id;
    queue.value = value;
}

Steinberg::Vst::IParamValueQueue* Changes::getParameterData(Steinberg::int32 index)
{
    return index >= 0 && index < count ? &queues[static_cast<size_t>(index)] : nullptr;
}

Call::Call(int inputs, int outputs, int frames)
    : in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames))),
      out(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames)))
{
    // These pointers lead into the vectors of this object, and data below points at its members.
    // Resizing a channel or copying the Call would leave them pointing at the wrong memory.
    for (auto& channel : in)
        inPointers.push_back(channel.data());
    for (auto& channel : out)
        outPointers.push_back(channel.data());
    inBus.numChannels = inputs;
    inBus.channelBuffers32 = inPointers.data();
    outBus.numChannels = outputs;
    outBus.channelBuffers32 = outPointers.data();
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &changes;
}

// frames may be smaller than the number given to the constructor but not larger. The changes are
// cleared afterwards, so each one reaches exactly one block.
Steinberg::tresult Call::run(Steinberg::Vst::IAudioProcessor& processor, int frames)
{
    data.numSamples = frames;
    const auto result = processor.process(data);
    changes.clear();
    return result;
}

bool start(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor, int inputs,
           int outputs, double sampleRate, int maxBlock)
{
    using namespace Steinberg::Vst;
    // VST3 allows a new bus arrangement or setup only while the component is inactive, so an
    // earlier start is undone first.
    processor.setProcessing(false);
    component.setActive(false);
    // One channel means mono, and any other count is requested as stereo.
    SpeakerArrangement in = inputs == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement out = outputs == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    if (processor.setBusArrangements(&in, 1, &out, 1) != Steinberg::kResultTrue)
        return false;
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    if (processor.setupProcessing(setup) != Steinberg::kResultTrue)
        return false;
    component.activateBus(kAudio, kInput, 0, true);
    component.activateBus(kAudio, kOutput, 0, true);
    // Activation has to come before processing, and && keeps that order. An answer other than
    // kResultOk, kNotImplemented included, counts as not started.
    return component.setActive(true) == Steinberg::kResultOk && processor.setProcessing(true) == Steinberg::kResultOk;
}

Started::Started(int inputs, int outputs, int maxBlock, double sampleRate)
    : plugin(loadVst3()), vst3(plugin.get())
{
    // The check of the processor covers the component too, since the processor is only ever
    // obtained from one.
    ok = vst3.processor != nullptr && start(*vst3.component, *vst3.processor, inputs, outputs, sampleRate, maxBlock);
}

// The channel count comes from the Call, so source needs at least as many channels, and at least
// from + frames samples.
void fill(Call& call, const juce::AudioBuffer<float>& source, int from, int frames)
{
    for (size_t ch = 0; ch < call.in.size(); ++ch)
        for (int k = 0; k < frames; ++k)
            call.in[ch][static_cast<size_t>(k)] = source.getSample(static_cast<int>(ch), from + k);
}

} // namespace vst3test
