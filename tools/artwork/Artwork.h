#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's pictures. Every function returns the finished picture at its exact size:
 *  two-state pictures hold frame 0 (off, released, low) above frame 1 (on, pressed, high),
 *  the knobs 65 frames from fully anticlockwise to fully clockwise.
 */
namespace artwork
{

/** Stacks `frames` equal pictures vertically, frame 0 on top. */
juce::Image stack(const juce::Array<juce::Image>& frames);

/** A 65-frame knob strip, 65 x 4225; `skirtRadius` sets the knob's size. */
juce::Image knobStrip(float skirtRadius, juce::Colour pointer, int seed);

juce::Image ledStrip();         // 65 x 130: dark, lit red
juce::Image stereoStrip();      // 30 x 42: mono, stereo
juce::Image qualityStrip();     // 48 x 34: LO lit, HI lit
juce::Image modelSwitchStrip(); // 59 x 80: lever to 808, lever to MOD
juce::Image reflectionStrip();  // 59 x 52: reflection leaning left, right
juce::Image footswitchStrip();  // 105 x 160: released, pressed
juce::Image background();       // 370 x 476: the pedal

/** The window as the editor shows it with the given pictures: background, then every control's
 *  frame at its place. `on` picks frame 1 of every switch, `knobFrames` the drive, tone and level
 *  frames. The input-gain bar, which has no picture, is imitated at `gain` (0 to 10).
 */
juce::Image preview(const juce::Array<juce::Image>& pictures, bool on, const int knobFrames[3], float gain);

} // namespace artwork
