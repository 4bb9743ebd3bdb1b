/*
 * Picks one frame out of a picture and draws it. setStrip stores the picture and layout and has
 * fitFrames work out the frame size, on which frameArea and both drawFrame overloads rely, so a
 * change to the picture, count or direction needs another fitFrames.
 */
#include "editor/FilmStrip.h"

void FilmStrip::setStrip(juce::Image* picture, int frames, bool sideBySide)
{
    strip = picture;
    numFrames = frames;
    horizontal = sideBySide;
    fitFrames();
}

void FilmStrip::fitFrames()
{
    const int width = strip != nullptr ? strip->getWidth() : 0;
    const int height = strip != nullptr ? strip->getHeight() : 0;

    frameWidth = horizontal ? width / numFrames : width;
    frameHeight = horizontal ? height : height / numFrames;
}

int FilmStrip::frameForValue(double value, double minimum, double maximum) const
{
    const double proportion = (value - minimum) / (maximum - minimum);
    // Truncation reserves the last frame for the maximum: with 65 frames over 0 to 127, a value of
    // 126 gives 63.49 and frame 63, and 127 gives frame 64.
    return static_cast<int>(static_cast<double>(numFrames - 1) * proportion);
}

juce::Rectangle<int> FilmStrip::frameArea(int index) const
{
    if (horizontal)
        return {index * frameWidth, 0, frameWidth, frameHeight};

    return {0, index * frameHeight, frameWidth, frameHeight};
}

void FilmStrip::drawFrame(juce::Graphics& g, int index, juce::Rectangle<int> destination) const
{
    if (strip == nullptr)
        return;

    const auto source = frameArea(index);
    g.drawImage(*strip, destination.getX(), destination.getY(), destination.getWidth(),
                destination.getHeight(), source.getX(), source.getY(), source.getWidth(), source.getHeight());
}

void FilmStrip::drawFrame(juce::Graphics& g, int index) const
{
    drawFrame(g, index, {0, 0, frameWidth, frameHeight});
}
