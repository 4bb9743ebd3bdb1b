// The three knobs: a black knurled skirt carrying a cream pointer line, under a brushed
// aluminium cap with an engraved mark. Only the markings turn from frame to frame; shadows,
// bevels and the brushed highlight stay put, so the light keeps coming from the top left.

#include "Artwork.h"
#include "Canvas.h"
#include "Layout.h"

namespace artwork
{
namespace
{
constexpr int frameSize = 65;
constexpr int frameCount = 65;
const juce::Point<float> centre{32.5f, 32.5f};

// Unit vector from the knob toward the light, top left.
const juce::Point<float> toLight{-0.7071f, -0.7071f};

// How much a surface facing clock angle `a` faces the light, -1 to 1.
float facing(float a)
{
    return std::sin(a) * toLight.x - std::cos(a) * toLight.y;
}

struct Knob
{
    float skirt;      // outer radius of the skirt
    float knurlInner; // inner radius of the knurled rim
    float cap;        // radius of the aluminium cap
    juce::Colour pointer;
    int seed; // varies the brushing rings between the three knobs
    juce::Image dropShadow;
    juce::Image contactShadow;
    juce::Image capShadow;
};

void drawFixedBody(juce::Graphics& g, const Knob& k)
{
    drawShadow(g, k.dropShadow, 1.6f, 2.6f, 0.55f);
    drawShadow(g, k.contactShadow, 0.4f, 0.9f, 0.6f);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3b3b40), centre.x - k.skirt, centre.y - k.skirt,
                                           juce::Colour(0xff0c0c0e), centre.x + k.skirt, centre.y + k.skirt,
                                           false));
    g.fillPath(circle(centre, k.skirt));
}

void drawKnurl(juce::Graphics& g, const Knob& k, float turn)
{
    constexpr int ridges = 44;
    const float step = juce::MathConstants<float>::twoPi / static_cast<float>(ridges);
    for (int i = 0; i < ridges; ++i)
    {
        const float a = turn + static_cast<float>(i) * step;
        const float lit = juce::jmax(0.0f, facing(a));
        const float shade = juce::jmax(0.0f, -facing(a));
        g.setColour(juce::Colours::white.withAlpha(0.05f + 0.30f * lit));
        g.drawLine(juce::Line<float>(onDial(centre, k.knurlInner, a), onDial(centre, k.skirt - 0.2f, a)),
                   0.8f);
        g.setColour(juce::Colours::black.withAlpha(0.25f + 0.35f * shade));
        const float b = a + 0.5f * step;
        g.drawLine(juce::Line<float>(onDial(centre, k.knurlInner, b), onDial(centre, k.skirt - 0.2f, b)),
                   0.8f);
    }
}

void drawSkirtFace(juce::Graphics& g, const Knob& k)
{
    const float r = k.knurlInner;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff313136), centre.x - r, centre.y - r,
                                           juce::Colour(0xff151518), centre.x + r, centre.y + r, false));
    g.fillPath(circle(centre, r));

    // The step from rim to face: lit where it faces the light.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.30f), centre.x - r, centre.y - r,
                                           juce::Colours::black.withAlpha(0.45f), centre.x + r, centre.y + r,
                                           false));
    g.strokePath(circle(centre, r), juce::PathStrokeType(0.8f));
}

void drawPointer(juce::Graphics& g, const Knob& k, float turn)
{
    const juce::Line<float> line(onDial(centre, k.cap + 1.2f, turn), onDial(centre, k.skirt - 0.4f, turn));
    juce::Path stroke;
    stroke.addLineSegment(line, 2.5f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillPath(stroke, juce::AffineTransform::translation(0.35f, 0.45f));
    g.setColour(k.pointer);
    g.fillPath(stroke);
}

void drawCap(juce::Graphics& g, const Knob& k)
{
    drawShadow(g, k.capShadow, 0.7f, 1.1f, 0.7f);

    // Concentric brushing shows a bow-tie of highlight along the light's direction.
    constexpr int wedges = 180;
    const float step = juce::MathConstants<float>::twoPi / static_cast<float>(wedges);
    for (int i = 0; i < wedges; ++i)
    {
        const float a = static_cast<float>(i) * step;
        const float streak = std::pow(std::abs(facing(a + 0.5f * step)), 3.0f);
        const float side = 0.5f + 0.5f * facing(a + 0.5f * step);
        const auto colour = juce::Colour(0xff878b92)
                                .interpolatedWith(juce::Colour(0xffc4c8ce), side)
                                .interpolatedWith(juce::Colour(0xfff4f6f8), 0.75f * streak);
        juce::Path wedge;
        wedge.addPieSegment(centre.x - k.cap, centre.y - k.cap, 2.0f * k.cap, 2.0f * k.cap, a,
                            a + step * 1.05f, 0.0f);
        g.setColour(colour);
        g.fillPath(wedge);
    }

    juce::Random random(k.seed);
    for (int i = 0; i < 9; ++i)
    {
        const float r = k.cap * (0.2f + 0.78f * random.nextFloat());
        g.setColour((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha(0.07f));
        g.strokePath(circle(centre, r), juce::PathStrokeType(0.5f));
    }

    // The chamfered edge of the cap, then a thin dark seam against the skirt.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.85f), centre.x - k.cap,
                                           centre.y - k.cap, juce::Colours::black.withAlpha(0.55f),
                                           centre.x + k.cap, centre.y + k.cap, false));
    g.strokePath(circle(centre, k.cap - 0.6f), juce::PathStrokeType(1.0f));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(circle(centre, k.cap + 0.2f), juce::PathStrokeType(0.5f));
}

void drawEngraving(juce::Graphics& g, const Knob& k, float turn)
{
    const juce::Line<float> line(onDial(centre, k.cap * 0.30f, turn), onDial(centre, k.cap - 1.9f, turn));
    juce::Path groove;
    groove.addLineSegment(line, 1.5f);
    // An engraved groove is lit on the wall that faces the light: its lower right side.
    g.setColour(juce::Colours::white.withAlpha(0.75f));
    g.fillPath(groove, juce::AffineTransform::translation(0.45f, 0.45f));
    g.setColour(juce::Colour(0xff2b2d31));
    g.fillPath(groove);
}

void drawSheen(juce::Graphics& g, const Knob& k)
{
    const juce::Point<float> spot = centre + juce::Point<float>(-0.38f, -0.42f) * k.cap;
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.45f), spot.x, spot.y,
                               juce::Colours::white.withAlpha(0.0f), spot.x + 0.7f * k.cap, spot.y, true);
    g.setGradientFill(sheen);
    g.fillPath(circle(centre, k.cap - 0.8f));
}

juce::Image frame(const Knob& k, float turn)
{
    Canvas canvas(frameSize, frameSize);
    auto& g = canvas.graphics();
    drawFixedBody(g, k);
    drawKnurl(g, k, turn);
    drawSkirtFace(g, k);
    drawPointer(g, k, turn);
    drawCap(g, k);
    drawEngraving(g, k, turn);
    drawSheen(g, k);
    return canvas.finish();
}
} // namespace

juce::Image knobStrip(float skirtRadius, juce::Colour pointer, int seed)
{
    Knob k;
    k.skirt = skirtRadius;
    k.knurlInner = skirtRadius - 2.8f;
    k.cap = skirtRadius * 0.62f;
    k.pointer = pointer;
    k.seed = seed;
    k.dropShadow = softShadow(circle(centre, k.skirt), frameSize, frameSize, 3.2f);
    k.contactShadow = softShadow(circle(centre, k.skirt), frameSize, frameSize, 1.0f);
    k.capShadow = softShadow(circle(centre, k.cap), frameSize, frameSize, 1.2f);

    juce::Array<juce::Image> frames;
    for (int i = 0; i < frameCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(frameCount - 1);
        frames.add(frame(k, layout::travelStart + t * (layout::travelEnd - layout::travelStart)));
    }
    return stack(frames);
}

juce::Image stack(const juce::Array<juce::Image>& frames)
{
    const int w = frames.getFirst().getWidth();
    const int h = frames.getFirst().getHeight();
    juce::Image strip(juce::Image::ARGB, w, h * frames.size(), true, juce::SoftwareImageType());
    for (int i = 0; i < frames.size(); ++i)
    {
        // A plain copy: blending would alter the edge pixels' alpha.
        const juce::Image::BitmapData src(frames.getReference(i), juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst(strip, 0, i * h, w, h, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            std::memcpy(dst.getLinePointer(y), src.getLinePointer(y),
                        static_cast<size_t>(w * src.pixelStride));
    }
    return strip;
}

} // namespace artwork
