// The window as the editor composes it, to judge the pictures together.

#include "Artwork.h"
#include "Canvas.h"
#include "Layout.h"

namespace artwork
{
namespace
{
void drawFrame(juce::Graphics& g, const juce::Image& strip, int frames, int frame, const layout::Place& place)
{
    const int h = strip.getHeight() / frames;
    g.drawImage(strip, place.x, place.y, place.w, place.h, 0, frame * h, strip.getWidth(), h);
}

// The gain bar as the editor's slider look draws it: black up to the value, a value line, and
// the value box's text and outline on top.
void drawGainBar(juce::Graphics& g, float gain)
{
    const auto r = layout::inputGain.bounds();
    const float x = r.getX() + r.getWidth() * gain / 10.0f;
    g.setColour(juce::Colours::black);
    g.fillRect(r.withRight(x));
    g.setColour(juce::Colour(0xcc434246));
    g.fillRect(juce::Rectangle<float>(x, r.getY(), 1.0f, r.getHeight()));
    g.setColour(juce::Colour(0xff444246));
    g.drawRect(r, 1.0f);
    g.setColour(juce::Colour(0xff8c8b94));
    g.setFont(dejavu("DejaVuSans.ttf", 12.0f));
    g.drawText(juce::String(gain, 1), r, juce::Justification::centred);
}
} // namespace

juce::Image preview(const juce::Array<juce::Image>& pictures, bool on, const int knobFrames[3], float gain)
{
    using namespace layout;
    juce::Image image(juce::Image::ARGB, window.w, window.h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const int state = on ? 1 : 0;

    // Child order of the editor, bottom-most first.
    g.drawImageAt(pictures[9], 0, 0);
    drawFrame(g, pictures[6], 65, knobFrames[0], drive);
    drawFrame(g, pictures[8], 65, knobFrames[1], tone);
    drawFrame(g, pictures[7], 65, knobFrames[2], level);
    drawFrame(g, pictures[5], 2, state, led);
    drawFrame(g, pictures[4], 2, state, quality);
    drawFrame(g, pictures[3], 2, state, stereo);
    drawGainBar(g, gain);
    drawFrame(g, pictures[2], 2, state, footswitch);
    drawFrame(g, pictures[1], 2, state, modelSwitch);
    drawFrame(g, pictures[0], 2, state, modelReflection);
    return image;
}

} // namespace artwork
