#pragma once

#include "engine/front/ModelProcessor.h"
#include "plugin/DryDelay.h"
#include "plugin/FloatParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** The plug-in: owns the circuit engine, its eight parameters and four program
    slots, and hands every audio block to the engine.

    Threads. Parameter and program changes may come from any thread, the audio
    thread included (VST 3 and LV2 hosts deliver them inside the process call): they
    store atomics and record engine requests, without a lock, an allocation or a wait,
    and the engine derives what they change once, at the start of the next block.
    State chunks, program names and preparation come from other threads and are
    serialised among themselves by configLock, which neither processBlock nor a
    parameter or program change ever takes. */
class Processor : public juce::AudioProcessor, public juce::ChangeBroadcaster
{
public:
    /** Parameter indices, equal to each parameter's paramId. */
    enum ParameterIndex
    {
        vekOn = 0,
        tsDrive,
        tsTone,
        tsLevel,
        inputGain,
        processing,
        quality,
        tsModel,
        numParameters
    };

    static constexpr int numPrograms = FloatParameter::numSlots;

    /** Delay of the oversampling filters in base-rate samples, reported to the host. */
    static constexpr int latencySamples = 15;

    Processor();
    ~Processor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioSampleBuffer& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioSampleBuffer& buffer, juce::MidiBuffer& midi) override;

    const juce::String getInputChannelName(int channelIndex) const override;
    const juce::String getOutputChannelName(int channelIndex) const override;
    bool isInputChannelStereoPair(int index) const override;
    bool isOutputChannelStereoPair(int index) const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    /** Reads a state chunk and applies it, as setStateInformation does; false, with
        nothing changed, when the chunk is rejected. */
    bool loadStateChunk(const void* data, int sizeInBytes);

    /** Clears the circuit's state and the dry path at the start of the next block. */
    void reset() override;

    /** Which engine steps a change needs. */
    struct EngineSteps
    {
        bool routing = false, model = false, pots = false, programGain = false;
    };

    /** Requests the steps from the engine with arguments formed from the cached channel
        counts and the live plain values, after a value they read was stored. Lock-free. */
    void applyEngineSteps(EngineSteps steps) noexcept;

    /** The engine steps, each with the arguments of the moment. */
    void applyRoutingStep() noexcept;
    void applyModelStep() noexcept;
    void applyPotState() noexcept;
    void applyInputGain(float normalisedGain) noexcept;

    /** Copies channel 0 into the output channels that have no input of their own. */
    void copyInputToSpareOutputs(juce::AudioSampleBuffer& buffer) const noexcept;

    /** The engine front, held by value. */
    vek::ModelProcessor engine;

    /** The live program slot of every parameter: one word, so a program change is whole. */
    std::atomic<int> currentProgram{0};
    std::atomic<int> lastNumInputs{0};
    std::atomic<int> lastNumOutputs{0};
    std::array<juce::String, numPrograms> programNames;

    /** The parameters in index order; owned by the juce::AudioProcessor base. */
    std::vector<FloatParameter*> params;

    /** Serialises state chunks, program names and preparation (see the class comment).

        Lock order: the framework's callback lock before configLock. The AAX wrapper
        calls prepareToPlay, which takes configLock, while it holds the callback lock;
        so no code takes the callback lock (suspendProcessing included) while it holds
        configLock. SuspendedConfiguration is the one way to hold both. */
    juce::CriticalSection configLock;

private:
    /** Suspends processing (taking and releasing the callback lock), then holds
        configLock; on leaving, releases configLock first, then resumes. The VST 2
        wrapper outputs silence while suspended, so no block runs on a half-applied
        program. */
    class SuspendedConfiguration
    {
    public:
        explicit SuspendedConfiguration(Processor& processorToSuspend);
        ~SuspendedConfiguration();

    private:
        Processor& processor;
        JUCE_DECLARE_NON_COPYABLE(SuspendedConfiguration)
    };

    /** Points every parameter at the slot and applies it to the engine. Lock-free. */
    void applyProgram(int index) noexcept;

    /** Moves on after every stored value that an engine step reads (see applyEngineSteps). */
    std::atomic<std::uint64_t> settingsVersion{0};

    /** Set by reset, taken by the next block. */
    std::atomic<bool> dryResetRequested{false};

    /** The last rate accepted by prepareToPlay; 0 until a usable one arrives. */
    double lastGoodSampleRate = 0.0;

    /** Set by the first usable prepareToPlay: before it blocks pass as they come. */
    std::atomic<bool> prepared{false};

    /** The dry path, aligned with the processed one. Audio thread only. */
    DryDelay dryDelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};
