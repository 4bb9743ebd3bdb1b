#include "editor/Editor.h"

#include "plugin/Processor.h"

Editor::Editor(Processor& owner) : juce::AudioProcessorEditor(owner)
{
    setSize(370, 476);
}

Editor::~Editor() = default;

void Editor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void Editor::resized() {}
