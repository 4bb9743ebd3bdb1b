#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vekhost
{

/** A short guitar phrase of our own, synthesised by plucked-string (Karplus-Strong)
    synthesis: a riff of single notes, then a ringing power chord, about six seconds,
    mono, peaking near -6 dBFS like a guitar pickup into an interface. */
juce::AudioBuffer<float> demoPhrase(double sampleRate);

/** One second of the phrase on each of `channels` channels, each one 4000 samples later
    in the phrase than the one before, so that channels differ. */
juce::AudioBuffer<float> demoInput(double sampleRate, int channels);

} // namespace vekhost
