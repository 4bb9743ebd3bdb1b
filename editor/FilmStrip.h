#pragma once

#include <juce_graphics/juce_graphics.h>

/** The geometry of a film strip: one picture that holds every position of a control as equal
 *  frames, stacked top to bottom (frame 0 on top) or laid side by side (frame 0 on the left).
 *
 *  The knobs, the footswitch, the quality switch and the four toggle looks all cut their frames
 *  out of a picture through this one record; the geometry is fixed once the owner is built.
 */
struct FilmStrip
{
    /** The picture whose frames are drawn; it points at the owner's own picture. Null draws nothing. */
    juce::Image* strip = nullptr;
    /** Number of frames in the picture, at least 1. */
    int numFrames = 1;
    /** True: frames side by side; false: frames stacked. */
    bool horizontal = false;
    /** Width of one frame in pixels, from the frame-size rule. */
    int frameWidth = 0;
    /** Height of one frame in pixels, from the frame-size rule. */
    int frameHeight = 0;

    /** Points the strip at a picture of the owner's and applies the frame-size rule. */
    void setStrip(juce::Image* picture, int frames, bool sideBySide = false);

    /** The frame-size rule: the picture's extent along the strip divided by numFrames, truncated;
     *  rows or columns left over are never shown. An empty picture gives 0 by 0.
     */
    void fitFrames();

    /** The frame that shows a value of the range minimum..maximum:
     *
     *   index = trunc( (numFrames - 1) * ((value - minimum) / (maximum - minimum)) )
     *
     *  the division first, the product second, in double precision. The range must not be empty.
     */
    int frameForValue(double value, double minimum, double maximum) const;

    /** The source rectangle of frame index within the picture. */
    juce::Rectangle<int> frameArea(int index) const;

    /** Draws frame index with the picture's own pixels and alpha, scaled to fill destination.
     *  Draws nothing without a picture.
     */
    void drawFrame(juce::Graphics& g, int index, juce::Rectangle<int> destination) const;

    /** Draws frame index unscaled, in its own size, with its top-left corner at the origin. */
    void drawFrame(juce::Graphics& g, int index) const;
};
