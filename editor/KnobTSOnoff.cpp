#include "editor/KnobTSOnoff.h"

#include "editor/Pictures.h"

KnobTSOnoff::KnobTSOnoff(const juce::String& name) : juce::ToggleButton(name)
{
    picture = loadPicture(2);
    setStrip(&picture, 2);
}

// The flag is written before the button's own handling, so the repaint that it asks for
// already sees the new frame.
void KnobTSOnoff::mouseDown(const juce::MouseEvent& e)
{
    pressed = true;
    juce::ToggleButton::mouseDown(e);
}

void KnobTSOnoff::mouseUp(const juce::MouseEvent& e)
{
    pressed = false;
    juce::ToggleButton::mouseUp(e);
}

void KnobTSOnoff::paintButton(juce::Graphics& g, bool, bool)
{
    if (strip == nullptr)
        return;

    drawFrame(g, pressed ? 1 : 0);
}
