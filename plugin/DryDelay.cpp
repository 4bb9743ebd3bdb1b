/*
 * Runs a ring of `length` samples per channel, fed in one of two ways. For a block that gets
 * processed in place, Remember saves the end of its input and Commit stores it afterwards; for any
 * other block, Delay passes the samples through the ring directly.
 */
#include "plugin/DryDelay.h"

#include <algorithm>

void DryDelay::Remember(const juce::AudioSampleBuffer& buffer, int channels) noexcept
{
    const int n = buffer.getNumSamples();
    tailChannels = std::min({channels, buffer.getNumChannels(), maxChannels});
    // A block of 64 samples is kept from sample 49 on; one of 10 is kept whole.
    tailLength = std::min(n, length);
    for (int ch = 0; ch < tailChannels; ++ch)
        std::copy_n(buffer.getReadPointer(ch, n - tailLength), tailLength, tail[ch]);
}

void DryDelay::Commit() noexcept
{
    // Only the last `length` samples of a block can still leave the line.
    for (int k = 0; k < tailLength; ++k)
    {
        for (int ch = 0; ch < tailChannels; ++ch)
            line[ch][write] = tail[ch][k];
        write = write + 1 == length ? 0 : write + 1;
    }
}

void DryDelay::Delay(juce::AudioSampleBuffer& buffer, int channels) noexcept
{
    const int n = buffer.getNumSamples();
    const int used = std::min({channels, buffer.getNumChannels(), maxChannels});
    for (int k = 0; k < n; ++k)
    {
        for (int ch = 0; ch < used; ++ch)
        {
            // The slot at write holds the sample from `length` steps ago, so one swap emits it and
            // stores the new one.
            float* data = buffer.getWritePointer(ch);
            std::swap(data[k], line[ch][write]);
        }
        write = write + 1 == length ? 0 : write + 1;
    }
}
