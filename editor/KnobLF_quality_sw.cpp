/*
 * Draws the quality switch as one of two frames, chosen from the slider's value.
 */
#include "editor/KnobLF_quality_sw.h"

#include "editor/Pictures.h"

KnobLF_quality_sw::KnobLF_quality_sw() : picture(loadPicture(4))
{
    filmStrip.setStrip(&picture, 2);
}

int KnobLF_quality_sw::frameFor(const juce::Slider& slider) const
{
    const double value = slider.getValue();
    const double minimum = slider.getMinimum();
    const double maximum = slider.getMaximum();
    // With two frames and the range 0 to 1 the index equals the value; anything below the maximum
    // would truncate to frame 0.
    return static_cast<int>(static_cast<double>(filmStrip.numFrames - 1) * (value - minimum) /
                            (maximum - minimum));
}

void KnobLF_quality_sw::drawLinearSliderThumb(juce::Graphics& g, int, int, int, int, float, float, float,
                                              juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The strip pointer is set to the member even if loading failed, so drawFrame's null test
    // would not catch an empty picture.
    if (!picture.isValid())
        return;

    filmStrip.drawFrame(g, frameFor(slider), slider.getLocalBounds());
}
