#pragma once

#include "editor/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The footswitch: a toggle button that shows its released frame, or its pressed frame while a
 *  mouse press on it lasts. It shows the press, not the toggle state; the LED shows that.
 */
class KnobTSOnoff : public juce::ToggleButton, public FilmStrip
{
public:
    /** The name is both the component name and the button text, as for any juce::Button. */
    explicit KnobTSOnoff(const juce::String& name);
    ~KnobTSOnoff() override = default;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    /** Draws the pressed or the released frame unscaled in the top-left corner; the flags are ignored. */
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

    /** True while a mouse press on the footswitch lasts. */
    bool isPressed() const noexcept { return pressed; }

private:
    bool pressed = false;
    juce::Image picture;
};
