// Read inside Vst3Entry.cpp, after the framework's wrapper (FrameworkWrapper.h).
#pragma once

#include "plugin/vst3/BoundedParameterChanges.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

/** The framework's VST 3 component with a guard in front of what a host hands it.

    Audio. The framework's process copies a channel mapping (a std::vector per bus) on
    every call, so the audio thread would allocate; it also trusts the host's buffers.
    Here the framework's process sees only the control part of each call (parameter
    changes, the host's context: a call of no samples and no buses, which it treats as
    a parameter flush), and the audio goes from the host's buffers through scratch of
    our own to the processor, in pieces no longer than the prepared block:
    - inputs are read from the channels the host gives (null ones and missing ones are
      silence) before any output is written, so aliased buffers cannot meet;
    - outputs are written to every non-null channel the host gives, unused ones cleared;
    - the processor is called as the framework calls it (under its callback lock,
      silence while it is suspended, processBlockBypassed when the host's bypass is on).
    Mono and stereo buses have the same channel order in VST 3 and in the framework.

    Control. Parameter points are limited to 0..1 and NaN ones dropped; rates that are
    not positive numbers or beyond largestRate, blocks of no samples and states the
    wrapper would read out of bounds are refused; before setActive the component
    outputs silence.

    Scratch is allocated in setupProcessing and setActive, never on the audio thread. */
namespace vek::vst3guard
{

/** The framework's block size until a host sets up processing. */
constexpr int defaultBlockSize = 1024;

/** Scratch is never allocated longer than this; longer declared blocks are split. */
constexpr int largestBlock = 1 << 16;

/** Rates above this are refused: the circuit settles its bias point at start by
    simulating, which takes minutes at rates far beyond any interface's. */
constexpr double largestRate = 1e7;

/** States larger than this are refused; Vek's are a few kilobytes. */
constexpr Steinberg::int64 largestState = 1 << 24;

class GuardedComponent final : public juce::JuceVST3Component
{
public:
    explicit GuardedComponent(Steinberg::Vst::IHostApplication* host)
        : juce::JuceVST3Component(host)
    {
        // The wrapper's parameter set holds the host's bypass; it lives as long as we do.
        void* object = nullptr;
        if (juce::JuceVST3Component::queryInterface(juce::JuceAudioProcessor::iid, &object) == Steinberg::kResultOk)
        {
            auto* parameters = static_cast<juce::JuceAudioProcessor*>(object);
            bypass = parameters->getBypassParameter();
            parameters->release();
        }
    }

    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override
    {
        if (!(setup.sampleRate > 0.0 && setup.sampleRate <= largestRate) || setup.maxSamplesPerBlock <= 0)
            return Steinberg::kResultFalse;
        Steinberg::Vst::ProcessSetup bounded = setup;
        bounded.maxSamplesPerBlock = std::min(setup.maxSamplesPerBlock, largestBlock);
        const Steinberg::tresult result = juce::JuceVST3Component::setupProcessing(bounded);
        if (result == Steinberg::kResultTrue)
            blockSize = static_cast<int>(bounded.maxSamplesPerBlock);
        return result;
    }

    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override
    {
        active.store(false);
        if (state != 0)
            scratch.setSize(numScratchChannels, blockSize, false, false, true);
        const Steinberg::tresult result = juce::JuceVST3Component::setActive(state);
        active.store(state != 0 && result == Steinberg::kResultOk);
        return result;
    }

    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override
    {
        if (state == nullptr)
            return Steinberg::kInvalidArgument;
        juce::MemoryBlock bytes;
        if (!readState(*state, bytes) || !trailerIsSound(bytes))
            return Steinberg::kResultFalse;
        loadStateData(bytes.getData(), static_cast<int>(bytes.getSize()));
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override
    {
        if (data.numSamples < 0 || data.symbolicSampleSize != Steinberg::Vst::kSample32)
            return Steinberg::kInvalidArgument;

        Steinberg::Vst::ProcessData control = data;
        control.numSamples = 0;
        control.numInputs = control.numOutputs = 0;
        control.inputs = control.outputs = nullptr;
        if (data.inputParameterChanges != nullptr)
        {
            BoundedParameterChanges bounded(*data.inputParameterChanges);
            control.inputParameterChanges = &bounded;
            juce::JuceVST3Component::process(control);
        }
        else
        {
            juce::JuceVST3Component::process(control);
        }

        if (!active.load())
        {
            clearOutputs(data, 0, data.numSamples);
            return Steinberg::kResultTrue;
        }
        for (int done = 0; done < data.numSamples;)
        {
            const int frames = std::min(data.numSamples - done, scratch.getNumSamples());
            processPiece(data, done, frames);
            done += frames;
        }
        for (Steinberg::int32 bus = 0; data.outputs != nullptr && bus < data.numOutputs; ++bus)
            data.outputs[bus].silenceFlags = 0;
        return Steinberg::kResultTrue;
    }

private:
    static constexpr int numScratchChannels = 2;

    /** Host channel c of a bus, or nullptr. */
    static float* hostChannel(Steinberg::Vst::AudioBusBuffers* buses, Steinberg::int32 numBuses, int c) noexcept
    {
        if (buses == nullptr || numBuses < 1 || c >= buses[0].numChannels || buses[0].channelBuffers32 == nullptr)
            return nullptr;
        return buses[0].channelBuffers32[c];
    }

    void processPiece(Steinberg::Vst::ProcessData& data, int offset, int frames) noexcept
    {
        auto& processor = getPluginInstance();
        const int inputs = std::min(processor.getTotalNumInputChannels(), numScratchChannels);
        const int outputs = std::min(processor.getTotalNumOutputChannels(), numScratchChannels);
        const int channels = std::max(inputs, outputs);

        for (int c = 0; c < channels; ++c)
        {
            float* to = scratch.getWritePointer(c);
            const float* from = c < inputs ? hostChannel(data.inputs, data.numInputs, c) : nullptr;
            if (from != nullptr)
                std::memcpy(to, from + offset, sizeof(float) * static_cast<size_t>(frames));
            else
                std::fill(to, to + frames, 0.0f);
        }

        juce::AudioBuffer<float> buffer(scratch.getArrayOfWritePointers(), channels, frames);
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            processor.setNonRealtime(data.processMode == Steinberg::Vst::kOffline);
            if (processor.isSuspended())
                buffer.clear();
            else if (bypass != nullptr && bypass->getValue() >= 0.5f)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
        }
        midi.clear();

        const int hostOutputs = data.outputs != nullptr && data.numOutputs > 0 ? data.outputs[0].numChannels : 0;
        for (int c = 0; c < hostOutputs; ++c)
            if (float* to = hostChannel(data.outputs, data.numOutputs, c))
            {
                if (c < outputs)
                    std::memcpy(to + offset, buffer.getReadPointer(c), sizeof(float) * static_cast<size_t>(frames));
                else
                    std::fill(to + offset, to + offset + frames, 0.0f);
            }
    }

    static void clearOutputs(Steinberg::Vst::ProcessData& data, int offset, int frames) noexcept
    {
        for (Steinberg::int32 bus = 0; data.outputs != nullptr && bus < data.numOutputs; ++bus)
            for (int c = 0; c < data.outputs[bus].numChannels; ++c)
                if (float* to = hostChannel(data.outputs + bus, 1, c))
                    std::fill(to + offset, to + offset + frames, 0.0f);
    }

    /** Reads the whole stream from its start, up to largestState bytes. */
    static bool readState(Steinberg::IBStream& state, juce::MemoryBlock& bytes)
    {
        if (state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr) != Steinberg::kResultTrue)
            return false;
        char piece[4096];
        for (;;)
        {
            Steinberg::int32 read = 0;
            const Steinberg::tresult status = state.read(piece, static_cast<Steinberg::int32>(sizeof(piece)), &read);
            if (read <= 0 || read > static_cast<Steinberg::int32>(sizeof(piece)))
                break;
            if (static_cast<Steinberg::int64>(bytes.getSize()) + read > largestState)
                return false;
            bytes.append(piece, static_cast<size_t>(read));
            if (status != Steinberg::kResultTrue)
                break;
        }
        return bytes.getSize() > 0;
    }

    /** The wrapper's state ends in its private data, its size and a magic word; it
        trusts that size. A state with the magic word must have one that fits. */
    static bool trailerIsSound(const juce::MemoryBlock& bytes) noexcept
    {
        static constexpr char magic[] = "JUCEPrivateData";
        constexpr size_t magicSize = sizeof(magic) - 1;
        const size_t size = bytes.getSize();
        const auto* data = static_cast<const char*>(bytes.getData());
        if (size < magicSize + sizeof(Steinberg::uint64) || std::memcmp(data + size - magicSize, magic, magicSize) != 0)
            return true;
        Steinberg::uint64 privateSize = 0;
        std::memcpy(&privateSize, data + size - magicSize - sizeof(privateSize), sizeof(privateSize));
        // The private data, its size and a zero word in front of it.
        const size_t framing = magicSize + 2 * sizeof(Steinberg::uint64);
        return size >= framing && privateSize <= size - framing;
    }

    juce::AudioProcessorParameter* bypass = nullptr;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    int blockSize = defaultBlockSize;
    std::atomic<bool> active{false};
};

} // namespace vek::vst3guard
