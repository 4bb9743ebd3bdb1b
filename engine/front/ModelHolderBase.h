#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vek
{

/** One circuit chain for two channels, as the processor sees it. */
class ModelHolderBase
{
public:
    /** Processes one block in place. Audio thread. */
    virtual void Process(juce::AudioSampleBuffer& buffer) noexcept = 0;

    virtual ~ModelHolderBase() = default;
};

} // namespace vek
