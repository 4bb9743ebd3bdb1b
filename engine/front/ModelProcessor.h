#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vek
{

/** The engine's front: both circuit chains, their routing, oversampling, rate and
    potentiometer state. The Set operations may come from any non-audio thread;
    Process runs on the audio thread. (Placeholder: passes audio unchanged until the
    chains are in.) */
class ModelProcessor
{
public:
    ModelProcessor() = default;

    void SetRoutingAndOversampling(int inputs, int outputs, unsigned int oversampling) noexcept
    {
        (void) inputs;
        (void) outputs;
        (void) oversampling;
    }
    void SetBaseSamplerate(double rate) noexcept { (void) rate; }
    void SetStateTS(unsigned int drive, unsigned int tone, unsigned int level)
    {
        (void) drive;
        (void) tone;
        (void) level;
    }
    void SetModelTS(int modded) noexcept { (void) modded; }
    void SetInputGain(float value) noexcept { (void) value; }

    /** Processes one block in place through the current chain. Audio thread only. */
    void Process(juce::AudioSampleBuffer& buffer) noexcept { (void) buffer; }
};

} // namespace vek
