#pragma once

#include "editor/FilmStripKnob.h"
#include "editor/KnobLF_quality_sw.h"
#include "editor/KnobTSOnoff.h"
#include "editor/SliderLF.h"
#include "editor/ToggleLF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Processor;

/** The plug-in's fixed 370 by 476 pixel editor window: the background picture and ten controls
 *  bound to the processor's eight parameters.
 *
 *  Editor to parameters: a slider sends its value / its maximum, a switch +0.5 (on) or -0.5 (off),
 *  through setValueNotifyingHost; slider drags (double-clicks and typed values among them) are
 *  framed by change gestures, switch clicks are not.
 *  Parameters to Editor: timerCallback reads every parameter every 150 ms and sets the controls
 *  without notification, so a refresh never echoes back to the host.
 *
 *  Everything runs on the message thread. The Editor reads the parameter values that host
 *  threads write without a lock; a change missed by one refresh shows at the next.
 */
class Editor : public juce::AudioProcessorEditor,
               public juce::ChangeListener,
               public juce::TextEditor::Listener,
               public juce::Timer,
               public juce::Slider::Listener,
               public juce::Button::Listener
{
public:
    /** Builds the window with the controls showing the current parameter values and starts the timer. */
    explicit Editor(Processor& owner);
    /** Deletes the controls, then their looks. */
    ~Editor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Does nothing; the Editor registers with no change broadcaster. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    /** Does nothing; the Editor registers with no text editor. */
    void textEditorTextChanged(juce::TextEditor&) override {}
    /** Begins a change gesture on the slider's parameter. */
    void sliderDragStarted(juce::Slider* slider) override;
    /** Ends the change gesture on the slider's parameter. */
    void sliderDragEnded(juce::Slider* slider) override;
    /** Sets every control from its parameter, without notification. */
    void timerCallback() override;
    /** Sends the slider's value / its maximum to its parameter. */
    void sliderValueChanged(juce::Slider* slider) override;
    /** Sends +0.5 or -0.5 for a switch's new state, after bringing its mirror along. */
    void buttonClicked(juce::Button* button) override;

private:
    /** The parameter that a slider drives, or null for a slider that is not the Editor's. */
    juce::AudioProcessorParameter* parameterOf(const juce::Slider* slider) const;
    /** The parameter of the given index in the processor's list. */
    juce::AudioProcessorParameter& parameter(int index) const;

    void setUpKnob(FilmStripKnob& knob);
    void setUpButton(juce::Button& button);

    Processor& ownerProcessor;

    std::unique_ptr<ToggleLF_led> lfLed;
    std::unique_ptr<ToggleLF_stereo> lfStereo;
    std::unique_ptr<KnobLF_quality_sw> lfQuality;
    std::unique_ptr<SliderLF> lfInputGain;
    std::unique_ptr<ToggleLF_mod> lfMod;
    std::unique_ptr<ToggleLF_mod_bg> lfModBg;

    juce::Image background;

    // The controls, in the order of creation, of the Editor's children and of their z-order.
    std::unique_ptr<KnobTSDrive> drive;
    std::unique_ptr<KnobTSTone> tone;
    std::unique_ptr<KnobTSLevel> level;
    std::unique_ptr<juce::ToggleButton> led_toggle;
    std::unique_ptr<juce::Slider> quality_sw;
    std::unique_ptr<juce::ToggleButton> stereo_toggle;
    std::unique_ptr<juce::Slider> input_gain;
    std::unique_ptr<KnobTSOnoff> knob_toggle;
    std::unique_ptr<juce::ToggleButton> mod_sw;
    std::unique_ptr<juce::ToggleButton> mod_bg;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};
