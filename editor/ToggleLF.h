#pragma once

#include "editor/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of a toggle button drawn wholly from a two-frame stacked picture: frame 0 when the
 *  button is off, frame 1 when it is on, unscaled in the button's top-left corner. Hovering,
 *  pressing and disabling change nothing; only the toggle state does. The four looks below
 *  differ only in their picture.
 */
class ToggleLF : public juce::LookAndFeel_V3
{
public:
    ~ToggleLF() override = default;

    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    /** The look's film-strip geometry. */
    const FilmStrip& geometry() const noexcept { return filmStrip; }

protected:
    /** Decodes embedded picture pictureNumber as a stacked two-frame strip. */
    explicit ToggleLF(int pictureNumber);

private:
    juce::Image picture;
    FilmStrip filmStrip;
};

/** The on/off LED above the knobs, picture 5. */
class ToggleLF_led : public ToggleLF
{
public:
    ToggleLF_led() : ToggleLF(5) {}
};

/** The mono/stereo switch, picture 3. */
class ToggleLF_stereo : public ToggleLF
{
public:
    ToggleLF_stereo() : ToggleLF(3) {}
};

/** The model switch, 808 or MOD, picture 1. */
class ToggleLF_mod : public ToggleLF
{
public:
    ToggleLF_mod() : ToggleLF(1) {}
};

/** The reflection under the model switch, picture 0. */
class ToggleLF_mod_bg : public ToggleLF
{
public:
    ToggleLF_mod_bg() : ToggleLF(0) {}
};
