#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vekhost
{

/** A short guitar phrase of our own, synthesised by plucked-string (Karplus-Strong)
    synthesis: a riff of single notes, then a ringing power chord, about six seconds,
    mono, peaking near -6 dBFS like a guitar pickup into an interface. */
juce::AudioBuffer<float> demoPhrase(double sampleRate);

} // namespace vekhost
