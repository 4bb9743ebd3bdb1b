#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Delays the dry signal by the latency the plug-in reports, so that "Vek" off and the host's
    bypass stay aligned with the processed signal, which the host compensates. It hears every
    block's input, processed or not, so switching between the paths is seamless. Audio thread
    only; allocates nothing. */
class DryDelay
{
public:
    static constexpr int length = 15; // the oversampling filters' delay, in base-rate samples
    static constexpr int maxChannels = 2;

    /** Before the block is processed: keeps the last samples of its input. */
    void Remember(const juce::AudioSampleBuffer& buffer, int channels) noexcept;

    /** The block was processed: the input kept by Remember enters the delay line. */
    void Commit() noexcept;

    /** The block holds its dry input: replaces it, channel by channel, with the input of
        `length` samples earlier. */
    void Delay(juce::AudioSampleBuffer& buffer, int channels) noexcept;

    /** Forgets everything heard: the line is silent again. */
    void Clear() noexcept { *this = DryDelay{}; }

private:
    float line[maxChannels][length] = {};
    int write = 0;
    float tail[maxChannels][length] = {};
    int tailLength = 0;
    int tailChannels = 0;
};
