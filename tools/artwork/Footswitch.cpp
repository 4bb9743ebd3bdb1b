// The footswitch: a chrome treadle with a ribbed rubber tread, released and pressed. Pressed,
// it sits lower in its frame, nearer the face, so its shadow shrinks and the tread darkens.

#include "Artwork.h"
#include "Canvas.h"
#include "Layout.h"

namespace artwork
{
namespace
{
constexpr int frameWidth = 105;
constexpr int frameHeight = 80;

juce::Image footswitchFrame(bool pressed)
{
    Canvas canvas(frameWidth, frameHeight);
    auto& g = canvas.graphics();

    const juce::Rectangle<float> released{6.0f, 4.0f, 93.0f, 68.0f};
    const auto pad = pressed ? released.reduced(1.0f).translated(0.0f, 2.6f) : released;
    const auto outline = roundedBox(pad, 7.0f);

    const auto shadow = softShadow(outline, frameWidth, frameHeight, pressed ? 1.6f : 3.2f);
    if (pressed)
        drawShadow(g, shadow, 0.6f, 1.0f, 0.75f);
    else
        drawShadow(g, shadow, 1.8f, 3.6f, 0.7f);

    // Chrome rim: bright along the top, darker toward the bottom, a crisp highlight at the lip.
    juce::ColourGradient rim(palette::chromeLight, pad.getX(), pad.getY(), juce::Colour(0xff6d7178),
                             pad.getX() + 0.3f * pad.getWidth(), pad.getBottom(), false);
    rim.addColour(0.45, palette::chromeMid);
    g.setGradientFill(rim);
    g.fillPath(outline);
    g.setColour(juce::Colours::white.withAlpha(0.7f));
    g.strokePath(roundedBox(pad.reduced(0.7f), 6.3f), juce::PathStrokeType(0.6f),
                 juce::AffineTransform::translation(-0.2f, -0.2f));
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.strokePath(outline, juce::PathStrokeType(0.6f));

    // The rubber tread sits in the rim; its ribs catch the light on their upper edges.
    const auto tread = pad.reduced(5.0f, 5.0f);
    const auto treadPath = roundedBox(tread, 4.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.strokePath(treadPath, juce::PathStrokeType(0.7f), juce::AffineTransform::translation(0.3f, 0.5f));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2a2a2d), tread.getX(), tread.getY(),
                                           juce::Colour(0xff121214), tread.getX(), tread.getBottom(), false));
    g.fillPath(treadPath);

    g.saveState();
    g.reduceClipRegion(treadPath);
    const float ribPitch = 4.0f;
    for (float y = tread.getY() + 3.0f; y < tread.getBottom() - 1.5f; y += ribPitch)
    {
        g.setColour(juce::Colours::white.withAlpha(pressed ? 0.10f : 0.16f));
        g.fillRect(tread.getX() + 3.0f, y, tread.getWidth() - 6.0f, 0.7f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillRect(tread.getX() + 3.0f, y + 1.6f, tread.getWidth() - 6.0f, 0.8f);
    }
    // Inner shadow where the rim overhangs the rubber.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(treadPath, juce::PathStrokeType(1.6f), juce::AffineTransform::translation(0.5f, 0.7f));
    g.restoreState();

    // A soft sheen across the chrome from the top left.
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.22f), pad.getX(), pad.getY(),
                               juce::Colours::white.withAlpha(0.0f), pad.getCentreX(), pad.getCentreY(),
                               false);
    g.setGradientFill(sheen);
    g.fillPath(outline);

    if (pressed)
    {
        g.setColour(juce::Colours::black.withAlpha(0.18f));
        g.fillPath(outline);
    }
    return canvas.finish();
}
} // namespace

juce::Image footswitchStrip()
{
    return stack({footswitchFrame(false), footswitchFrame(true)});
}

} // namespace artwork
