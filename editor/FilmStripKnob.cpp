/*
 * Makes a slider paint itself as one frame of a picture: a concrete knob loads its picture,
 * useStrip measures it, and paint then looks up the frame for the current value.
 */
#include "editor/FilmStripKnob.h"

#include "editor/Pictures.h"

namespace
{
constexpr int knobFrames = 65;
}

FilmStripKnob::FilmStripKnob() : juce::Slider(juce::String()) {}

// Keeps the address of picture, so it must be a member that is loaded before this call, as its
// size is read here.
void FilmStripKnob::useStrip(juce::Image& picture, int numFrames)
{
    filmStrip.strip = &picture;
    filmStrip.numFrames = numFrames;
    filmStrip.horizontal = false;
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    filmStrip.fitFrames();
}

int FilmStripKnob::currentFrame() const
{
    return filmStrip.frameForValue(getValue(), getMinimum(), getMaximum());
}

void FilmStripKnob::paint(juce::Graphics& g)
{
    if (filmStrip.strip == nullptr)
        return;

    filmStrip.drawFrame(g, currentFrame(), getLocalBounds());
}

KnobTSDrive::KnobTSDrive()
{
    picture = loadPicture(6);
    useStrip(picture, knobFrames);
}

KnobTSTone::KnobTSTone()
{
    picture = loadPicture(8);
    useStrip(picture, knobFrames);
}

KnobTSLevel::KnobTSLevel()
{
    picture = loadPicture(7);
    useStrip(picture, knobFrames);
}
