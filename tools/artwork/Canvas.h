#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace artwork
{

/** A drawing surface addressed in final pixels but rendered at `oversampling` times the
 *  resolution and box-filtered down, so that every path and glyph gets clean edges from the
 *  software renderer.
 */
class Canvas
{
public:
    Canvas(int width, int height, int oversampling = 4);

    /** The context to draw with; its coordinates are final pixels. */
    juce::Graphics& graphics() { return *context; }

    /** The picture at its final size, each pixel the mean of its oversampled block. */
    juce::Image finish() const;

private:
    int width;
    int height;
    int factor;
    juce::Image large;
    std::unique_ptr<juce::Graphics> context;
};

/** Three box passes of the given radius on an ARGB image, close to a Gaussian of
 *  sigma ~ radius; pixels outside the image count as transparent.
 */
void blur(juce::Image& image, int radius);

/** A soft shadow of `shape`, fading over about `radius` pixels: the shape filled black at twice
 *  the final resolution and blurred. Draw it with drawShadow, or as a mask to make a glow.
 */
juce::Image softShadow(const juce::Path& shape, int width, int height, float radius);

/** Draws `shadow` (from softShadow) at the given offset and strength. */
void drawShadow(juce::Graphics& g, const juce::Image& shadow, float dx, float dy, float strength);

/** Adds a fixed pseudo-random brightness grain of +-amount to the opaque pixels of `image`
 *  that lie inside `region`, like the flake of an enamel finish.
 */
void addGrain(juce::Image& image, const juce::Path& region, float amount, int seed);

/** A DejaVu face read from its file, so that the drawing does not depend on fontconfig.
 *  `file` is e.g. "DejaVuSans-Bold.ttf"; a missing file falls back to the default face.
 */
juce::Font dejavu(const char* file, float height, float extraKerning = 0.0f);

/** The outline of `text` with its baseline at `baseline` and its ink centred on `centreX`. */
juce::Path textPath(const juce::String& text, const juce::Font& font, float centreX, float baseline);

/** Writes `image` as an 8-bit RGBA PNG; returns false when the file cannot be written. */
bool writePng(const juce::Image& image, const juce::File& file);

inline juce::Path circle(juce::Point<float> centre, float radius)
{
    juce::Path p;
    p.addEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

inline juce::Path roundedBox(juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle(r, corner);
    return p;
}

/** A direction on the dial: 0 is twelve o'clock, positive turns clockwise (screen y is down). */
inline juce::Point<float> onDial(juce::Point<float> centre, float radius, float clockAngle)
{
    return {centre.x + radius * std::sin(clockAngle), centre.y - radius * std::cos(clockAngle)};
}

} // namespace artwork
