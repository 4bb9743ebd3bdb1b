#pragma once

#include "engine/front/ModelProcessor.h"
#include "plugin/DryDelay.h"
#include "plugin/FloatParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The plug-in: owns the circuit engine, its eight parameters and four program
    slots, and hands every audio block to the engine.

    Threads. Blocks run on the host's audio thread and touch only the engine's
    Process and one atomic flag. Everything that configures (parameter changes,
    program changes, state chunks, preparation) may come from any other thread and
    is serialised by configLock, so that the engine always ends up configured from the
    values that are stored last; the engine hands each configuration over to the
    audio thread itself. processBlock never takes configLock. */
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

    /** Engine steps with the arguments formed from the cached channel counts and the
        live plain values; callers hold configLock. */
    void applyRoutingStep();
    void applyModelStep();
    void applyPotState();
    void applyInputGain(float normalisedGain);

    /** Copies channel 0 into the output channels that have no input of their own. */
    void copyInputToSpareOutputs(juce::AudioSampleBuffer& buffer) const noexcept;

    /** The engine front, held by value. */
    vek::ModelProcessor engine;

    std::atomic<int> currentProgram{0};
    int lastNumInputs = 0;
    int lastNumOutputs = 0;
    std::array<juce::String, numPrograms> programNames;

    /** The parameters in index order; owned by the juce::AudioProcessor base. */
    std::vector<FloatParameter*> params;

    /** Serialises every configuring operation (see the class comment).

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

    /** Points every parameter at the slot and applies it to the engine; callers hold
        configLock. */
    void applyProgram(int index);

    /** The last rate accepted by prepareToPlay; 0 until a usable one arrives. */
    double lastGoodSampleRate = 0.0;

    /** Set by the first usable prepareToPlay: before it blocks pass as they come. */
    std::atomic<bool> prepared{false};

    /** The dry path, aligned with the processed one. Audio thread only. */
    DryDelay dryDelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};
