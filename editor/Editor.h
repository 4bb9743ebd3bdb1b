#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Processor;

/** The plug-in's fixed-size editor window. (Placeholder until the controls are in.) */
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor(Processor& owner);
    ~Editor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
};
