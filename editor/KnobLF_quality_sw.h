#pragma once

#include "editor/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the two-position quality switch: frame 0 (low) or frame 1 (high) of picture 4,
 *  stretched over the whole slider. The framework's drawLinearSlider fills the slider's
 *  background colour and then calls the two overrides below.
 */
class KnobLF_quality_sw : public juce::LookAndFeel_V3
{
public:
    KnobLF_quality_sw();
    ~KnobLF_quality_sw() override = default;

    /** Draws nothing: the switch has no track. */
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    juce::Slider::SliderStyle, juce::Slider&) override
    {
    }

    /** Draws the frame for the slider's value over the whole slider; only g and slider are used. */
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

    /** The frame that a slider's value shows:
     *
     *   index = trunc( (numFrames - 1) * (value - minimum) / (maximum - minimum) )
     *
     *  the product first, then the division, in double precision.
     */
    int frameFor(const juce::Slider& slider) const;

    /** The look's film-strip geometry. */
    const FilmStrip& geometry() const noexcept { return filmStrip; }

private:
    juce::Image picture;
    FilmStrip filmStrip;
};
