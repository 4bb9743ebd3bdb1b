/*
 * Draws the input-gain bar and supplies the box that shows its number. The slider calls
 * createSliderTextBox when it takes on this look and drawLinearSlider when it repaints; the text
 * editor opened for typing a value comes through fillTextEditorBackground.
 */
#include "editor/SliderLF.h"

void SliderLF::fillTextEditorBackground(juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    g.fillAll(editor.findColour(juce::TextEditor::backgroundColourId));
    // Done while painting because this hook receives the editor itself; repeating it on later
    // repaints changes nothing.
    editor.setPopupMenuEnabled(false);
}

juce::Colour SliderLF::valueLineColour(const juce::Slider& slider)
{
    const auto base = slider.findColour(juce::Slider::thumbColourId)
                          .withMultipliedSaturation(slider.isEnabled() ? 1.0f : 0.5f)
                          .withMultipliedAlpha(0.8f);
    // For the thumb colour 0xff515054 on an enabled slider, alpha becomes 255 * 0.8 = 204 and red
    // goes from 81 to about 67.
    return base.darker(0.2f);
}

void SliderLF::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider)
{
    g.fillAll(slider.findColour(juce::Slider::backgroundColourId));

    const bool vertical = style == juce::Slider::LinearBarVertical;
    // Styles other than the two bars take the usual route of track, then thumb.
    if (style != juce::Slider::LinearBar && !vertical)
    {
        drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                   slider);
        drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);

    juce::Path bar;
    if (vertical)
        bar.addRectangle(fx, sliderPos, fw, 1.0f + fh - sliderPos);
    else
        bar.addRectangle(fx, fy, sliderPos - fx, fh);

    // The bar takes the context's fill as the component's paint starts with it (opaque black);
    // only the value line carries the thumb colour.
    g.fillPath(bar);

    // The colour is set after fillPath on purpose: moved above it, the whole bar would take the
    // thumb colour.
    g.setColour(valueLineColour(slider));
    if (vertical)
        g.fillRect(fx, sliderPos, fw, 1.0f);
    else
        g.fillRect(sliderPos, fy, 1.0f, fh);
}

juce::Label* SliderLF::createSliderTextBox(juce::Slider& slider)
{
    auto* box = new SliderLabelComp();
    box->setJustificationType(juce::Justification::centred);
    box->setKeyboardType(juce::TextInputTarget::decimalKeyboard);

    const auto outline = slider.findColour(juce::Slider::textBoxOutlineColourId);
    box->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    // A transparent box lets the bar show behind the number.
    box->setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
    box->setColour(juce::Label::outlineColourId, outline);
    // The label hands these to the text editor it opens for typing a value.
    box->setColour(juce::TextEditor::textColourId, juce::Colour(0xff70ba72));
    box->setColour(juce::TextEditor::outlineColourId, outline);
    box->setColour(juce::TextEditor::highlightColourId, juce::Colour(0xff63a465));
    box->setColour(juce::CaretComponent::caretColourId, juce::Colour(0xff579159));
    return box;
}
