/*
 * Decodes the picture once at construction, then each draw only picks a frame, or nothing while no
 * strip is set.
 */
#include "editor/ToggleLF.h"

#include "editor/Pictures.h"

ToggleLF::ToggleLF(int pictureNumber) : picture(loadPicture(pictureNumber))
{
    filmStrip.setStrip(&picture, 2);
}

void ToggleLF::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    if (filmStrip.strip == nullptr)
        return;

    filmStrip.drawFrame(g, on ? 1 : 0);
}
