/*
 * Builds the pedal window and keeps its controls in step with the processor's parameters in both
 * directions. User input arrives in the slider and button callbacks, which identify the control by
 * its pointer and hand a value to the matching parameter. The way back is a poll: timerCallback
 * copies parameter values into the controls silently, so automation by the host shows up without
 * any listener on the parameters. Construction has a fixed order: controls first, then the window
 * size, the looks, one refresh by hand and finally the timer.
 */
#include "editor/Editor.h"

#include "editor/Pictures.h"
#include "plugin/FloatParameter.h"
#include "plugin/Processor.h"

namespace
{
constexpr int editorWidth = 370;
constexpr int editorHeight = 476;
constexpr int refreshPeriodMs = 150;

/** A switch travels as +0.5 (on) or -0.5 (off); the parameter stores trunc(x + 0.5). */
float switchValue(bool on)
{
    return on ? 0.5f : -0.5f;
}

/** A switch is on when trunc(value + 0.5) is not 0, in single precision. */
bool switchIsOn(float value)
{
    // An input of 0.5 gives trunc(1.0) = 1, on, and -0.5 gives trunc(0.0) = 0, off. Plain 1 and 0
    // read as on and off too. The off range is everything strictly between -1.5 and 0.5, because
    // truncation goes towards zero from both sides.
    return std::trunc(value + 0.5f) != 0.0f;
}
} // namespace

Editor::Editor(Processor& owner) : juce::AudioProcessorEditor(owner), ownerProcessor(owner)
{
    drive = std::make_unique<KnobTSDrive>();
    setUpKnob(*drive);
    tone = std::make_unique<KnobTSTone>();
    setUpKnob(*tone);
    level = std::make_unique<KnobTSLevel>();
    setUpKnob(*level);

    led_toggle = std::make_unique<juce::ToggleButton>("led_toggle");
    setUpButton(*led_toggle);

    quality_sw = std::make_unique<juce::Slider>("quality_sw");
    addAndMakeVisible(quality_sw.get());
    // The interval of 1 leaves just the positions 0 and 1, one for each of the two frames in this
    // slider's look.
    quality_sw->setRange(0.0, 1.0, 1.0);
    quality_sw->setSliderStyle(juce::Slider::LinearHorizontal);
    quality_sw->setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
    quality_sw->addListener(this);

    stereo_toggle = std::make_unique<juce::ToggleButton>("stereo_toggle");
    setUpButton(*stereo_toggle);
    stereo_toggle->addListener(this);

    input_gain = std::make_unique<juce::Slider>("input_gain");
    addAndMakeVisible(input_gain.get());
    // The parameter receives a tenth of the value shown here, so the double-click value 5.0
    // arrives as 0.5.
    input_gain->setRange(0.0, 10.0, 0.1);
    input_gain->setSliderStyle(juce::Slider::LinearBar);
    input_gain->setTextBoxStyle(juce::Slider::TextBoxRight, false, 30, 20);
    input_gain->setColour(juce::Slider::backgroundColourId, juce::Colour(0x00000000));
    input_gain->setColour(juce::Slider::thumbColourId, juce::Colour(0xff515054));
    input_gain->setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0x000000ff));
    input_gain->setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colour(0x00000000));
    input_gain->setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff8c8b94));
    input_gain->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0x7b292727));
    input_gain->setColour(juce::Slider::textBoxHighlightColourId, juce::Colour(0x00000000));
    input_gain->setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff444246));
    input_gain->addListener(this);

    knob_toggle = std::make_unique<KnobTSOnoff>("knob_toggle");
    setUpButton(*knob_toggle);
    knob_toggle->addListener(this);

    mod_sw = std::make_unique<juce::ToggleButton>("mod_sw");
    setUpButton(*mod_sw);
    mod_sw->addListener(this);

    mod_bg = std::make_unique<juce::ToggleButton>("mod_bg");
    setUpButton(*mod_bg);

    // This calls resized() at once, which dereferences all ten controls, so it has to stay below
    // the last make_unique of a control.
    setSize(editorWidth, editorHeight);

    background = loadPicture(9);

    // 64 is the detent nearest the middle of 0 to 127. It goes out as 64 / 127, about 0.504, and
    // shows frame 32 of the knob's 65, the centre one.
    drive->setDoubleClickReturnValue(true, 64.0);
    tone->setDoubleClickReturnValue(true, 64.0);
    level->setDoubleClickReturnValue(true, 64.0);
    input_gain->setDoubleClickReturnValue(true, 5.0);

    // setLookAndFeel stores a plain pointer and takes no ownership, which is why the looks are
    // members that must outlive the controls using them.
    lfLed = std::make_unique<ToggleLF_led>();
    led_toggle->setLookAndFeel(lfLed.get());
    lfStereo = std::make_unique<ToggleLF_stereo>();
    stereo_toggle->setLookAndFeel(lfStereo.get());
    lfQuality = std::make_unique<KnobLF_quality_sw>();
    quality_sw->setLookAndFeel(lfQuality.get());
    // Giving the bar its look rebuilds its value box through SliderLF.
    lfInputGain = std::make_unique<SliderLF>();
    input_gain->setLookAndFeel(lfInputGain.get());
    lfMod = std::make_unique<ToggleLF_mod>();
    mod_sw->setLookAndFeel(lfMod.get());
    lfModBg = std::make_unique<ToggleLF_mod_bg>();
    mod_bg->setLookAndFeel(lfModBg.get());

    // The mirrors only show what their switches set.
    led_toggle->setEnabled(false);
    mod_bg->setEnabled(false);

    // One refresh by hand makes the window open with the real parameter values; otherwise the
    // controls would show their defaults until the first timer tick.
    timerCallback();
    startTimer(refreshPeriodMs);
}

// The timer is still running when this body starts, but its callback comes on the message thread,
// the same one that deletes the editor, so it cannot run halfway through and meet a null control.
// The juce::Timer base stops it afterwards. Deleting a control also removes it from the editor's
// children.
Editor::~Editor()
{
    // Every control goes before any look, so no control outlives the look that draws it.
    drive.reset();
    tone.reset();
    level.reset();
    led_toggle.reset();
    quality_sw.reset();
    stereo_toggle.reset();
    input_gain.reset();
    knob_toggle.reset();
    mod_sw.reset();
    mod_bg.reset();

    lfQuality.reset();
    lfStereo.reset();
    lfLed.reset();
    lfInputGain.reset();
    lfMod.reset();
    lfModBg.reset();
}

void Editor::setUpKnob(FilmStripKnob& knob)
{
    addAndMakeVisible(knob);
    // The 128 whole-number positions share 65 frames, so a single step does not always change the
    // picture.
    knob.setRange(0.0, 127.0, 1.0);
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
    knob.setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
    knob.addListener(this);
}

// Registers no listener: the switches that the user operates add one themselves, while the two
// mirrors go without and so never reach buttonClicked.
void Editor::setUpButton(juce::Button& button)
{
    addAndMakeVisible(button);
    // A juce::Button takes its constructor name as its text as well. Clearing the text keeps names
    // such as "mod_sw" off the screen and leaves the component name in place.
    button.setButtonText(juce::String());
}

void Editor::paint(juce::Graphics& g)
{
    g.drawImage(background, 0, 0, editorWidth, editorHeight, 0, 0, background.getWidth(),
                background.getHeight());
}

// The coordinates are absolute pixels that match the background at 370 by 476. Nothing here
// scales, so another window size needs new numbers.
void Editor::resized()
{
    drive->setBounds(87, 61, 65, 65);
    tone->setBounds(152, 114, 65, 65);
    level->setBounds(217, 61, 65, 65);
    led_toggle->setBounds(152, 35, 65, 65);
    quality_sw->setBounds(270, 19, 48, 17);
    stereo_toggle->setBounds(61, 18, 30, 21);
    input_gain->setBounds(107, 22, 150, 14);
    knob_toggle->setBounds(138, 340, 105, 80);
    mod_sw->setBounds(92, 143, 59, 40);
    mod_bg->setBounds(92, 192, 59, 26);
}

juce::AudioProcessorParameter& Editor::parameter(int index) const
{
    // The index goes into the list unchecked; callers pass the indices that Processor names.
    return *ownerProcessor.params[static_cast<size_t>(index)];
}

juce::AudioProcessorParameter* Editor::parameterOf(const juce::Slider* slider) const
{
    if (slider == drive.get())
        return &parameter(Processor::tsDrive);
    if (slider == tone.get())
        return &parameter(Processor::tsTone);
    if (slider == level.get())
        return &parameter(Processor::tsLevel);
    if (slider == quality_sw.get())
        return &parameter(Processor::quality);
    if (slider == input_gain.get())
        return &parameter(Processor::inputGain);
    return nullptr;
}

void Editor::sliderValueChanged(juce::Slider* slider)
{
    // Dividing by the maximum alone is a full normalisation because every slider here starts at 0:
    // an input gain of 3.3 out of 10 goes out as 0.33. A slider with another minimum would no
    // longer agree with the inverse mapping in timerCallback.
    if (auto* param = parameterOf(slider))
        param->setValueNotifyingHost(static_cast<float>(slider->getValue() / slider->getMaximum()));
}

void Editor::sliderDragStarted(juce::Slider* slider)
{
    if (auto* param = parameterOf(slider))
        param->beginChangeGesture();
}

void Editor::sliderDragEnded(juce::Slider* slider)
{
    if (auto* param = parameterOf(slider))
        param->endChangeGesture();
}

void Editor::buttonClicked(juce::Button* button)
{
    // A toggle button flips its state before it reports the click, so getToggleState() already
    // gives the new position in these branches.
    if (button == stereo_toggle.get())
    {
        parameter(Processor::processing).setValueNotifyingHost(switchValue(stereo_toggle->getToggleState()));
    }
    else if (button == knob_toggle.get())
    {
        // The LED answers the footswitch at once, before the host hears of it.
        led_toggle->setToggleState(knob_toggle->getToggleState(), juce::sendNotification);
        parameter(Processor::vekOn).setValueNotifyingHost(switchValue(knob_toggle->getToggleState()));
    }
    else if (button == mod_sw.get())
    {
        // The notification cannot loop back into this method, since the Editor is not a listener
        // of mod_bg.
        mod_bg->setToggleState(mod_sw->getToggleState(), juce::sendNotification);
        parameter(Processor::tsModel).setValueNotifyingHost(switchValue(mod_sw->getToggleState()));
    }
}

void Editor::timerCallback()
{
    const auto showValue = [this](juce::Slider& slider, int index)
    {
        const double minimum = slider.getMinimum();
        const double maximum = slider.getMaximum();
        const auto value = static_cast<double>(parameter(index).getValue());
        // The slider snaps the result to its interval: a drive parameter of 0.5 maps to 63.5 and
        // is shown as 64. Without dontSendNotification, that rounded value would be sent back to
        // the host as if the user had moved the knob.
        slider.setValue(minimum + (maximum - minimum) * value, juce::dontSendNotification);
    };
    showValue(*drive, Processor::tsDrive);
    showValue(*tone, Processor::tsTone);
    showValue(*level, Processor::tsLevel);
    showValue(*quality_sw, Processor::quality);
    showValue(*input_gain, Processor::inputGain);

    // Reading the parameter once for both controls keeps the LED and the footswitch from
    // disagreeing when a host thread changes it between two reads.
    const bool on = switchIsOn(parameter(Processor::vekOn).getValue());
    led_toggle->setToggleState(on, juce::dontSendNotification);
    knob_toggle->setToggleState(on, juce::dontSendNotification);
    stereo_toggle->setToggleState(switchIsOn(parameter(Processor::processing).getValue()),
                                  juce::dontSendNotification);
    const bool modded = switchIsOn(parameter(Processor::tsModel).getValue());
    mod_bg->setToggleState(modded, juce::dontSendNotification);
    mod_sw->setToggleState(modded, juce::dontSendNotification);
}
