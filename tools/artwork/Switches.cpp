// The two-state pictures of the LED, the strip's mono/stereo and quality buttons, the model
// toggle and its reflection. Light comes from the top left in all of them.

#include "Artwork.h"
#include "Canvas.h"
#include "Layout.h"

namespace artwork
{
namespace
{
// Shared by the lever and the outline that casts its shadow, so the two keep the same shape. Half
// the width, 2.8, is less than the ball's radius, so the ball stands out 1.3 px on either side.
constexpr float leverWidth = 5.6f;
constexpr float ballRadius = 4.1f;

// A small dark button face of the top strip: recessed body, a lit top lip.
void buttonFace(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff202124), r.getX(), r.getY(),
                                           juce::Colour(0xff0c0c0d), r.getX(), r.getBottom(), false));
    g.fillPath(roundedBox(r, corner));
    g.setColour(juce::Colours::black);
    // A 0.5 px stroke set in by 0.25 px ends on the edge of the face instead of spilling past it.
    g.strokePath(roundedBox(r.reduced(0.25f), corner), juce::PathStrokeType(0.5f));
    // The highlight fades to nothing at mid-height, so only the upper half of this outline shows.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.16f), r.getX(), r.getY(),
                                           juce::Colours::white.withAlpha(0.0f), r.getX(), r.getCentreY(),
                                           false));
    g.strokePath(roundedBox(r.reduced(0.9f), corner - 0.6f), juce::PathStrokeType(0.6f));
}

// Fills `shape` in a lit colour with a soft halo around it.
void lit(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int w, int h, float haloStrength)
{
    // `w` and `h` are the size of the frame, because the halo is drawn back from the frame's
    // origin and has to line up with `shape`.
    auto halo = softShadow(shape, w, h, 2.2f);
    // softShadow paints black; tint it by drawing it as a mask of the glow colour.
    g.saveState();
    g.setColour(colour.withAlpha(haloStrength));
    g.drawImageTransformed(halo, juce::AffineTransform::scale(0.5f), true);
    g.restoreState();
    // The shape goes on after its halo to keep a crisp edge. The colour is set again because
    // `restoreState` brought back the earlier fill.
    g.setColour(colour);
    g.fillPath(shape);
}

// The dome is under 10 px wide in a 65 px frame; the rest is room for the light it throws when
// lit. Both branches finish by setting the dome's gradient, which the shared `fillPath` after them
// uses.
juce::Image ledFrame(bool on)
{
    constexpr int size = 65;
    const juce::Point<float> c{32.5f, 32.5f};
    constexpr float dome = 4.9f;
    Canvas canvas(size, size);
    auto& g = canvas.graphics();

    if (on)
    {
        // Light thrown onto the bezel and the enamel around it.
        juce::ColourGradient spill(juce::Colour(0xffff4a2a).withAlpha(0.7f), c.x, c.y,
                                   juce::Colour(0xffff3a22).withAlpha(0.0f), c.x + 21.0f, c.y, true);
        // The glow drops quickly at first: 0.3 of the 21 px radius is 6.3 px, just outside the
        // dome. It reaches zero where the filled circle ends, so no edge shows.
        spill.addColour(0.3, juce::Colour(0xffff3a22).withAlpha(0.3f));
        g.setGradientFill(spill);
        g.fillPath(circle(c, 21.0f));

        // A radial gradient's radius is the distance between its two points, here about 8.1 px.
        // The dome's far edge is about 6.1 px from the hot spot, so the rim stops three quarters
        // of the way to the darkest red.
        juce::ColourGradient body(juce::Colour(0xffffe6d8), c.x - 0.8f, c.y - 0.9f, juce::Colour(0xffb5120a),
                                  c.x + dome, c.y + dome, true);
        body.addColour(0.30, juce::Colour(0xffff6a48));
        body.addColour(0.65, juce::Colour(0xffee2414));
        g.setGradientFill(body);
    }
    else
    {
        juce::ColourGradient body(juce::Colour(0xff6a1a14), c.x - 1.5f, c.y - 1.7f, juce::Colour(0xff1e0504),
                                  c.x + dome, c.y + dome, true);
        body.addColour(0.5, juce::Colour(0xff3f0c09));
        g.setGradientFill(body);
    }
    g.fillPath(circle(c, dome));

    // The dome's sharp reflection of the light, and a faint rim where it meets the bezel.
    g.setColour(juce::Colours::white.withAlpha(on ? 0.85f : 0.6f));
    g.fillPath(circle(c + juce::Point<float>(-1.7f, -1.9f), 1.2f));
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.strokePath(circle(c, dome - 0.9f), juce::PathStrokeType(0.5f),
                 juce::AffineTransform::translation(0.3f, 0.4f));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(circle(c, dome + 0.1f), juce::PathStrokeType(0.5f));
    return canvas.finish();
}

// The left ring is lit in both states and only the right one changes. The centres are 7 px apart
// with a radius of 5, so the rings interlock.
juce::Image stereoFrame(bool on)
{
    constexpr int w = 30, h = 21;
    Canvas canvas(w, h);
    auto& g = canvas.graphics();
    buttonFace(g, {0.5f, 0.5f, 29.0f, 20.0f}, 4.0f);

    juce::PathStrokeType ring(1.4f);
    juce::Path left, right;
    // `lit` fills a path and also casts its halo from it, so each ring is turned from a stroke
    // into a fillable outline first.
    ring.createStrokedPath(left, circle({11.5f, 10.5f}, 5.0f));
    ring.createStrokedPath(right, circle({18.5f, 10.5f}, 5.0f));
    lit(g, left, palette::glow, w, h, 0.7f);
    if (on)
        lit(g, right, palette::glow, w, h, 0.7f);
    else
    {
        g.setColour(palette::glow.withAlpha(0.2f));
        g.fillPath(right);
    }
    return canvas.finish();
}

juce::Image qualityFrame(bool high)
{
    constexpr int w = 48, h = 17;
    Canvas canvas(w, h);
    auto& g = canvas.graphics();
    const juce::Rectangle<float> body{0.5f, 0.5f, 47.0f, 16.0f};
    buttonFace(g, body, 4.0f);

    // The lit half glows faintly from behind.
    const auto half = high ? body.withTrimmedLeft(24.0f) : body.withTrimmedRight(24.0f);
    // With `high` set, the half runs from x = 24.5 to 47.5, so the wash is centred on 36 with a
    // radius of 11.5. It has faded out before it reaches the divider.
    juce::ColourGradient wash(palette::glow.withAlpha(0.22f), half.getCentreX(), half.getCentreY(),
                              palette::glow.withAlpha(0.0f), half.getRight(), half.getCentreY(), true);
    g.setGradientFill(wash);
    g.fillPath(roundedBox(half.reduced(1.5f), 3.0f));

    g.setColour(juce::Colours::black);
    // A dark and a faint light line, each half a pixel wide, meet at x = 24.25 and read as one
    // groove.
    g.fillRect(23.75f, 3.0f, 0.5f, 11.0f);
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRect(24.25f, 3.0f, 0.5f, 11.0f);

    const auto font = dejavu("DejaVuSans-Bold.ttf", 9.0f, 0.06f);
    const auto lo = textPath("LO", font, 12.5f, 12.0f);
    const auto hi = textPath("HI", font, 36.0f, 12.0f);
    // Both captions are drawn in either state; the one not chosen gets a flat dim colour and no
    // halo.
    if (high)
    {
        g.setColour(palette::glowDim);
        g.fillPath(lo);
        lit(g, hi, palette::glow, w, h, 0.6f);
    }
    else
    {
        lit(g, lo, palette::glow, w, h, 0.6f);
        g.setColour(palette::glowDim);
        g.fillPath(hi);
    }
    return canvas.finish();
}

// A chrome bar lit from the top left: dark rims, a bright streak on the side facing the light.
void chromeBar(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width, float alpha)
{
    // `from` and `to` must differ, as the length is a divisor below.
    auto axis = to - from;
    const float length = axis.getDistanceFromOrigin();
    // One of the two perpendiculars, flipped if it points to the lower right. For the lever to the
    // left the axis is (-20, -14.5) and the normal (0.59, -0.81), which stays. To the right it
    // comes out as (0.59, 0.81) and is turned to (-0.59, -0.81).
    juce::Point<float> normal{-axis.y / length, axis.x / length};
    if (normal.x + normal.y > 0.0f)
        normal = -normal; // toward the light
    const auto mid = (from + to) * 0.5f;
    const auto a = mid + normal * (0.5f * width);
    const auto b = mid - normal * (0.5f * width);
    // The gradient runs across the bar, from the lit edge `a` to the far edge `b`. On a 5.6 px
    // lever the white streak at 0.32 lies about 1.8 px in from the lit edge.
    juce::ColourGradient shade(palette::chromeDark.withMultipliedAlpha(alpha), a.x, a.y,
                               palette::chromeDark.withMultipliedAlpha(alpha), b.x, b.y, false);
    shade.addColour(0.18, palette::chromeLight.withMultipliedAlpha(alpha));
    shade.addColour(0.32, juce::Colours::white.withMultipliedAlpha(alpha));
    shade.addColour(0.55, palette::chromeMid.withMultipliedAlpha(alpha));
    shade.addColour(0.85, juce::Colour(0xff3b3e44).withMultipliedAlpha(alpha));
    juce::Path bar;
    bar.startNewSubPath(from);
    bar.lineTo(to);
    juce::Path outline;
    // Rounded ends reach half a width beyond `from` and `to`.
    juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, bar);
    g.setGradientFill(shade);
    g.fillPath(outline);
}

void chromeBall(juce::Graphics& g, juce::Point<float> c, float r, float alpha)
{
    // All distances scale with `r`, so the same shading serves the washer, the bushing and the
    // lever's ball. The gradient is about 2.0 r long and the ball's far edge 1.6 r from the
    // highlight, so the darkest tone is approached but not reached.
    juce::ColourGradient shade(juce::Colours::white.withMultipliedAlpha(alpha), c.x - 0.4f * r,
                               c.y - 0.45f * r, juce::Colour(0xff33363b).withMultipliedAlpha(alpha), c.x + r,
                               c.y + r, true);
    shade.addColour(0.35, palette::chromeLight.withMultipliedAlpha(alpha));
    shade.addColour(0.7, palette::chromeMid.withMultipliedAlpha(alpha));
    g.setGradientFill(shade);
    g.fillPath(circle(c, r));
    g.setColour(juce::Colours::black.withAlpha(0.35f * alpha));
    g.strokePath(circle(c, r), juce::PathStrokeType(0.4f));
}

// Bar and ball form one path, so the shadow is cast once and does not darken twice where they
// overlap.
juce::Path leverOutline(juce::Point<float> pivot, juce::Point<float> tip)
{
    juce::Path bar;
    bar.startNewSubPath(pivot);
    bar.lineTo(tip);
    juce::Path outline;
    juce::PathStrokeType(leverWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, bar);
    outline.addEllipse(tip.x - ballRadius, tip.y - ballRadius, 2.0f * ballRadius, 2.0f * ballRadius);
    return outline;
}

// The ball has to come second: it covers the bar's rounded end.
void drawLever(juce::Graphics& g, juce::Point<float> pivot, juce::Point<float> tip)
{
    chromeBar(g, pivot, tip, leverWidth, 1.0f);
    chromeBall(g, tip, ballRadius, 1.0f);
}

// Painted from the panel upward: washer, nut, bushing, then the lever with its shadow over them
// all. Only the tip depends on `mod`, so the fixed parts don't shift between the two frames.
juce::Image modelSwitchFrame(bool mod)
{
    constexpr int w = 59, h = 40;
    const auto pivot = layout::leverPivot;
    const auto tip = mod ? layout::leverTipRight : layout::leverTipLeft;
    constexpr float nutRadius = 7.8f;
    // A sixth of a full turn, 60 degrees.
    const float sixth = juce::MathConstants<float>::pi / 3.0f;
    Canvas canvas(w, h);
    auto& g = canvas.graphics();

    // Washer and hex nut, both fixed; their shadows fall to the lower right.
    drawShadow(g, softShadow(circle(pivot, layout::washerRadius), w, h, 1.3f), 0.6f, 1.0f, 0.55f);
    chromeBall(g, pivot, layout::washerRadius, 0.9f);
    juce::Path hex;
    for (int i = 0; i < 6; ++i)
    {
        // Starting half a step round puts corners at three and nine o'clock and a flat at the top.
        const auto corner = onDial(pivot, nutRadius, 0.5f * sixth + static_cast<float>(i) * sixth);
        if (i == 0)
            hex.startNewSubPath(corner);
        else
            hex.lineTo(corner);
    }
    hex.closeSubPath();
    // The shadow is cast from the whole hexagon before any facet is painted, so it can't fall on
    // the nut itself.
    drawShadow(g, softShadow(hex, w, h, 1.0f), 0.5f, 0.8f, 0.6f);
    for (int i = 0; i < 6; ++i)
    {
        // Each flat of the nut takes the light by the way it faces.
        const float a0 = 0.5f * sixth + static_cast<float>(i) * sixth;
        const float mid = a0 + 0.5f * sixth;
        // The cosine of the angle between the facet's direction and the upper left, mapped to 0 to
        // 1. The facet at 300 degrees gets about 0.98, the opposite one at 120 degrees about 0.02.
        const float lightness = 0.5f + 0.5f * 0.7071f * (std::cos(mid) - std::sin(mid));
        juce::Path facet;
        facet.startNewSubPath(pivot);
        facet.lineTo(onDial(pivot, nutRadius, a0));
        facet.lineTo(onDial(pivot, nutRadius, a0 + sixth));
        facet.closeSubPath();
        g.setColour(palette::chromeDark.interpolatedWith(palette::chromeLight, lightness));
        g.fillPath(facet);
    }
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(hex, juce::PathStrokeType(0.45f));
    chromeBall(g, pivot, 4.8f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    // The dark opening is slightly wider than the lever's rounded foot, 3.1 against 2.8, which
    // leaves a thin dark ring around it.
    g.fillPath(circle(pivot, 3.1f));

    // The lever stands up out of the bushing, so its shadow reaches further than the nut's.
    drawShadow(g, softShadow(leverOutline(pivot, tip), w, h, 1.6f), 2.2f, 3.2f, 0.5f);
    drawLever(g, pivot, tip);
    return canvas.finish();
}

juce::Image reflectionFrame(bool mod)
{
    constexpr int w = 59, h = 26;
    const auto top = static_cast<float>(layout::modelReflection.y);
    const auto switchTop = static_cast<float>(layout::modelSwitch.y);
    // The lever mirrored about mirrorY, in this frame's coordinates.
    const auto mirror = [&](juce::Point<float> p) {
        // Frame to window, mirror, then back to this frame. `mirrorY` is 179.3, so the pivot at
        // window y 169.5 lands at -2.9, just above the frame, and the tip at 155 lands at 11.6.
        // The lever hangs upside down from the top edge.
        return juce::Point<float>{p.x, 2.0f * layout::mirrorY - (switchTop + p.y) - top};
    };
    const auto pivot = mirror(layout::leverPivot);
    const auto tip = mirror(mod ? layout::leverTipRight : layout::leverTipLeft);
    Canvas canvas(w, h);
    auto& g = canvas.graphics();

    // Four times the frame size, so the blur and the fade work in finer steps than the frame's
    // pixels.
    juce::Image layer(juce::Image::ARGB, w * 4, h * 4, true, juce::SoftwareImageType());
    {
        juce::Graphics lg(layer);
        lg.addTransform(juce::AffineTransform::scale(4.0f));
        // `chromeBar` picks its bright side from the mirrored points, so the reflection too is lit
        // from above.
        drawLever(lg, pivot, tip);
    }
    // The drawing context is closed by now, so the blur works on the finished lever.
    blur(layer, 3);
    {
        // The mirror image dims with its distance from the switch.
        juce::Image::BitmapData data(layer, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < data.height; ++y)
        {
            // From 0.30 in the top row to almost nothing in the last of 104. The tip, near row 46,
            // keeps about 0.17.
            const float fade = 0.30f * (1.0f - static_cast<float>(y) / static_cast<float>(data.height));
            for (int x = 0; x < data.width; ++x)
                data.setPixelColour(x, y, data.getPixelColour(x, y).withMultipliedAlpha(fade));
        }
    }
    // The washer's own reflection, in the background, lies in front of the lever's.
    juce::Path visible;
    visible.addRectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    visible.addPath(circle(mirror(layout::leverPivot), layout::washerRadius));
    // Even-odd filling leaves out what both shapes cover. The circle is centred at y = -2.9 with
    // radius 9.8, so it cuts a cap about 6.9 px deep out of the frame's top.
    visible.setUsingNonZeroWinding(false);
    g.reduceClipRegion(visible);
    g.drawImageTransformed(layer, juce::AffineTransform::scale(0.25f));
    return canvas.finish();
}
} // namespace

// `stack` puts the first frame on top, so off is frame 0 and on is frame 1, the numbering
// `preview` uses for every two-state strip.
juce::Image ledStrip()
{
    return stack({ledFrame(false), ledFrame(true)});
}

juce::Image stereoStrip()
{
    return stack({stereoFrame(false), stereoFrame(true)});
}

juce::Image qualityStrip()
{
    return stack({qualityFrame(false), qualityFrame(true)});
}

juce::Image modelSwitchStrip()
{
    return stack({modelSwitchFrame(false), modelSwitchFrame(true)});
}

// The order has to match `modelSwitchStrip`: `preview` picks both frames with one state, and a
// swap would show the lever leaning one way and its reflection the other.
juce::Image reflectionStrip()
{
    return stack({reflectionFrame(false), reflectionFrame(true)});
}

} // namespace artwork
