#pragma once

#include "editor/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that shows the frame of its film strip matching its current value, scaled to its
 *  bounds. Nothing of the framework's slider drawing or layout runs: no track, thumb or value box.
 *  The concrete knobs below own their pictures.
 */
class FilmStripKnob : public juce::Slider
{
public:
    /** Draws the frame for the current value over the whole knob. */
    void paint(juce::Graphics& g) override;
    /** Left empty, so the slider never lays out a value box or a slider area of its own. */
    void resized() override {}

    /** The frame that the current value shows. */
    int currentFrame() const;
    /** The knob's film-strip geometry. */
    const FilmStrip& geometry() const noexcept { return filmStrip; }

protected:
    FilmStripKnob();

    /** Shows a stacked strip of the owner's picture and switches the value box off. */
    void useStrip(juce::Image& picture, int numFrames);

private:
    FilmStrip filmStrip;
};

/** The drive knob, picture 6. */
class KnobTSDrive : public FilmStripKnob
{
public:
    KnobTSDrive();
    ~KnobTSDrive() override = default;

private:
    juce::Image picture;
};

/** The tone knob, picture 8. */
class KnobTSTone : public FilmStripKnob
{
public:
    KnobTSTone();
    ~KnobTSTone() override = default;

private:
    juce::Image picture;
};

/** The level knob, picture 7. */
class KnobTSLevel : public FilmStripKnob
{
public:
    KnobTSLevel();
    ~KnobTSLevel() override = default;

private:
    juce::Image picture;
};
