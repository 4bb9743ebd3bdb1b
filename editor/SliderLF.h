#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the input-gain bar: a flat rectangle up to the value with a one-pixel value line,
 *  a value box of its own colours that ignores the mouse wheel, and a value editor without
 *  outline or context menu. Every other drawing is the framework's.
 */
class SliderLF : public juce::LookAndFeel_V3
{
public:
    /** The value box: a label that ignores the mouse wheel instead of passing it to its parent. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp() : juce::Label(juce::String(), juce::String())
        {
            // juce::Label gives the text editor it opens a transparent background; the value
            // editor shows the look's own (opaque white) instead.
            removeColour(juce::TextEditor::backgroundColourId);
        }
        ~SliderLabelComp() override = default;

        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    };

    SliderLF() = default;
    ~SliderLF() override = default;

    /** Fills the value editor's background and switches its context menu off. */
    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    /** Draws nothing: no outline, focus outline or shadow. */
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    /** Draws nothing: the bar has no track. */
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    juce::Slider::SliderStyle, juce::Slider&) override
    {
    }

    /** A new SliderLabelComp coloured from the slider; the slider takes ownership. */
    juce::Label* createSliderTextBox(juce::Slider& slider) override;

    /** The colour of the value line, from the slider's thumb colour:
     *
     *   base = thumb, saturation x (enabled ? 1 : 0.5), alpha x 0.8 (rounded, at most 255)
     *   line = base's red, green and blue x 1/1.2 (truncated), base's alpha
     */
    static juce::Colour valueLineColour(const juce::Slider& slider);
};
