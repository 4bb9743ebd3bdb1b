// The window's background: a green enamel pedal seen from above on a dark floor, with a
// black strip at its top for the extra switches, cables plugged into both sides, and every
// caption, scale and opening placed against the controls that the editor lays over it.

#include "Artwork.h"
#include "Canvas.h"
#include "Layout.h"

namespace artwork
{
namespace
{
using namespace layout;

// The flat face is the enclosure inset by 2.5, with the corner radius cut by the same 2.5 so that
// both outlines keep concentric corners and an even rim. The enamel fill, the clip of the top
// strip and the region of the grain all take this outline, so a change here moves all three
// together.
juce::Path facePath()
{
    return roundedBox(pedal.reduced(2.5f), pedalCorner - 2.5f);
}

void drawFloor(juce::Graphics& g)
{
    // The gradient is radial: the second point only sets the radius, 220 + 120 = 340 pixels. The
    // farthest corner of the 370 x 476 window is about 317 away, so the floor darkens right into
    // the corners without a flat ring of the end colour.
    juce::ColourGradient light(juce::Colour(0xff2a2b2f), 187.0f, 220.0f, juce::Colour(0xff0e0f10), 187.0f,
                               -120.0f, true);
    g.setGradientFill(light);
    g.fillAll();
}

// One right-angle plug in the side jack at height jackY; `side` is -1 left, +1 right. Its
// cable runs down along the pedal and out of the window.
void drawCable(juce::Graphics& g, int side)
{
    // The sign mirrors the offsets from the pedal's edge: the head's centre lies 19 pixels outside
    // the enclosure on either side. Offsets that describe lighting are deliberately left without
    // it.
    const float s = static_cast<float>(side);
    const float edge = side < 0 ? pedal.getX() : pedal.getRight();
    const float headX = edge + s * 19.0f; // centre line of the plug's head
    const float w = 370.0f, h = 476.0f;

    juce::Path cable;
    // The path ends at y 490, 14 pixels below the window, so the cable's butt end is cut off by
    // the picture's border and never shows.
    cable.startNewSubPath(headX, 150.0f);
    cable.cubicTo(headX, 230.0f, headX + s * 6.0f, 300.0f, headX + s * 2.0f, 490.0f);
    juce::Path cableOutline;
    juce::PathStrokeType(7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath(cableOutline, cable);

    juce::Path head = roundedBox({headX - 7.5f, jackY - 9.0f, 15.0f, 40.0f}, 5.0f);
    // The relief tapers from 12 pixels to 7.6, just wider than the 7-pixel cable that it
    // surrounds. It starts one pixel above the head's lower end, which hides the seam once it is
    // painted last.
    juce::Path relief;
    relief.startNewSubPath(headX - 6.0f, jackY + 30.0f);
    relief.lineTo(headX + 6.0f, jackY + 30.0f);
    relief.lineTo(headX + 3.8f, jackY + 48.0f);
    relief.lineTo(headX - 3.8f, jackY + 48.0f);
    relief.closeSubPath();

    // Cable, head and relief are joined into one path and cast a single shadow. Three separate
    // shadows would add up where the parts overlap and leave dark patches there.
    juce::Path all(cableOutline);
    all.addPath(head);
    all.addPath(relief);
    drawShadow(g, softShadow(all, static_cast<int>(w), static_cast<int>(h), 3.0f), 3.0f, 4.0f, 0.6f);

    // Cable: matt black rubber with a dull highlight on the side facing the light.
    g.setColour(juce::Colour(0xff1c1d20));
    g.fillPath(cableOutline);
    g.setColour(juce::Colours::white.withAlpha(0.17f));
    // The highlight shifts left for both cables, not by the side's sign, because both are lit from
    // the same direction. Mirroring it would put the light on the wrong side of the right-hand
    // cable.
    g.strokePath(cable, juce::PathStrokeType(1.6f), juce::AffineTransform::translation(-1.6f, 0.0f));

    // Sleeve from the jack into the head, then the head itself, both dark metal.
    const float sleeveFrom = side < 0 ? headX + 6.0f : edge;
    // The sleeve is 13 pixels long and ends exactly at the enclosure. On the left it runs from
    // headX + 6, which is edge - 13, to the edge; on the right from the edge to headX - 6. The
    // head reaches 7.5 from its centre line and so covers the sleeve's last 1.5 pixels.
    const juce::Rectangle<float> sleeve{sleeveFrom, jackY - 4.5f, 13.0f, 9.0f};
    g.setGradientFill(juce::ColourGradient(palette::chromeLight, 0.0f, sleeve.getY(), palette::chromeDark,
                                           0.0f, sleeve.getBottom(), false));
    g.fillRect(sleeve);
    // The jack's nut on the enclosure's side.
    g.setColour(juce::Colour(0xff2a2b2e));
    g.fillRect(juce::Rectangle<float>(side < 0 ? edge - 2.5f : edge, jackY - 7.0f, 2.5f, 14.0f));

    juce::ColourGradient body(juce::Colour(0xff55585f), headX - 7.5f, 0.0f, juce::Colour(0xff151618),
                              headX + 7.5f, 0.0f, false);
    body.addColour(0.25, juce::Colour(0xff8a8e96));
    body.addColour(0.55, juce::Colour(0xff2c2e33));
    g.setGradientFill(body);
    g.fillPath(head);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(head, juce::PathStrokeType(0.6f));
    // Grip grooves, 0.8 thick at a pitch of 2.2. The limit of jackY + 29 keeps them above the
    // head's lower end at jackY + 31.
    for (float y = jackY + 18.0f; y < jackY + 29.0f; y += 2.2f)
    {
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.fillRect(headX - 7.0f, y, 14.0f, 0.8f);
    }

    juce::ColourGradient rubber(juce::Colour(0xff3a3b3f), headX - 6.0f, 0.0f, juce::Colour(0xff0d0d0e),
                                headX + 6.0f, 0.0f, false);
    g.setGradientFill(rubber);
    g.fillPath(relief);
}

void drawPedalBody(juce::Graphics& g)
{
    const auto body = roundedBox(pedal, pedalCorner);
    // Two shadows add up: a wide faint one, well offset, that lifts the pedal off the floor, and a
    // tight one that darkens the line of contact. Both must come before the body, which covers
    // their inner part.
    drawShadow(g, softShadow(body, 370, 476, 9.0f), 5.0f, 8.0f, 0.8f);
    drawShadow(g, softShadow(body, 370, 476, 2.0f), 1.0f, 2.0f, 0.7f);

    // The rounded sides of the enclosure, then its flat face.
    g.setGradientFill(juce::ColourGradient(palette::enamel, pedal.getX(), pedal.getY(), palette::enamelEdge,
                                           pedal.getRight(), pedal.getBottom(), false));
    g.fillPath(body);

    // The face is painted over the full body and leaves 2.5 pixels of it visible all round as the
    // enclosure's sides.
    const auto face = facePath();
    juce::ColourGradient enamel(palette::enamelLight, pedal.getX(), pedal.getY(), palette::enamelDark,
                                pedal.getRight(), pedal.getBottom(), false);
    enamel.addColour(0.45, palette::enamel);
    g.setGradientFill(enamel);
    g.fillPath(face);

    // Gloss: a broad soft reflection across the upper left of the face.
    juce::ColourGradient gloss(juce::Colours::white.withAlpha(0.0f), 40.0f, 120.0f,
                               juce::Colours::white.withAlpha(0.0f), 230.0f, 330.0f, false);
    // Both ends of the gradient are fully transparent, so the whole face can be filled without a
    // visible border. Only the diagonal band around this stop, which passes through about (125,
    // 214), becomes lighter.
    gloss.addColour(0.45, juce::Colours::white.withAlpha(0.07f));
    g.setGradientFill(gloss);
    g.fillPath(face);

    // The edge light fades to nothing at the pedal's centre and stays transparent beyond it, so
    // the lower right of the outline gets none. The stroke covers 0.2 to 1.4 pixels inside the
    // body and thus stays on the rim, clear of the face.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.45f), pedal.getX(), pedal.getY(),
                                           juce::Colours::white.withAlpha(0.0f), pedal.getCentreX(),
                                           pedal.getCentreY(), false));
    g.strokePath(roundedBox(pedal.reduced(0.8f), pedalCorner - 0.8f), juce::PathStrokeType(1.2f));
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(face, juce::PathStrokeType(0.6f));
}

void drawScrew(juce::Graphics& g, juce::Point<float> c)
{
    drawShadow(g, softShadow(circle(c, 3.2f), 370, 476, 0.8f), 0.4f, 0.7f, 0.7f);
    juce::ColourGradient head(palette::chromeLight, c.x - 2.0f, c.y - 2.0f, palette::chromeDark, c.x + 3.0f,
                              c.y + 3.0f, false);
    g.setGradientFill(head);
    g.fillPath(circle(c, 3.2f));
    g.setColour(juce::Colour(0xff2a2c30));
    g.fillRect(c.x - 2.2f, c.y - 0.45f, 4.4f, 0.9f);
    g.fillRect(c.x - 0.45f, c.y - 2.2f, 0.9f, 4.4f);
}

void drawRecess(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    // The light outline is half a pixel larger than the dark box and is moved down 0.6. Its lower
    // side therefore shows as a lit lip below the recess, while its upper side falls on the dark
    // edge.
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillPath(roundedBox(r, corner));
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.strokePath(roundedBox(r.expanded(0.5f), corner + 0.5f), juce::PathStrokeType(0.6f),
                 juce::AffineTransform::translation(0.0f, 0.6f));
}

void drawTopStrip(juce::Graphics& g)
{
    g.saveState();
    // The strip and its trim are plain rectangles as wide as the pedal; the clip gives them the
    // face's rounded corners. The state is restored after them, since the clip would otherwise
    // stay on the context for everything drawn later.
    g.reduceClipRegion(facePath());
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff25262a), 0.0f, pedal.getY(), palette::band, 0.0f,
                                           topBandBottom, false));
    g.fillRect(pedal.getX(), pedal.getY(), pedal.getWidth(), topBandBottom - pedal.getY());
    // Chrome trim along the strip's lower edge, and its shadow on the enamel.
    g.setColour(palette::chromeMid);
    g.fillRect(pedal.getX(), topBandBottom, pedal.getWidth(), 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.7f));
    g.fillRect(pedal.getX(), topBandBottom, pedal.getWidth(), 0.4f);
    // The gradient ends at the same height as the rectangle below, 5 pixels under the strip, so
    // the shadow reaches zero there and leaves no hard line.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.4f), 0.0f, topBandBottom + 1.0f,
                                           juce::Colours::black.withAlpha(0.0f), 0.0f, topBandBottom + 5.0f,
                                           false));
    g.fillRect(pedal.getX(), topBandBottom + 1.0f, pedal.getWidth(), 4.0f);
    g.restoreState();

    drawScrew(g, {51.0f, 27.0f});
    drawScrew(g, {324.0f, 27.0f});

    // Each recess is larger than its control by a pixel or more, so a dark rim stays visible once
    // the editor lays the control over it.
    drawRecess(g, stereo.bounds().expanded(1.0f), 4.5f);
    drawRecess(g, quality.bounds().expanded(1.0f), 4.5f);
    drawRecess(g, inputGain.bounds().expanded(1.5f), 2.5f);
    // The empty part of the gain bar; the editor fills the set part with black.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff232326), 0.0f, inputGain.bounds().getY(),
                                           juce::Colour(0xff313135), 0.0f, inputGain.bounds().getBottom(),
                                           false));
    g.fillRect(inputGain.bounds());

    // Scale under the bar: the editor puts value v at x + width * v / 10.
    for (int i = 0; i <= 10; ++i)
    {
        // The step of 15 equals width / 10 only for a bar 150 wide, so a new bar width needs a new
        // step here. The minimum pulls a tick at the right end inwards: at 150 wide, tick 10 moves
        // from x + 150 to x + 149.4 and stays under the bar.
        const float x = juce::jmin(static_cast<float>(inputGain.x) + 15.0f * static_cast<float>(i),
                                   static_cast<float>(inputGain.x + inputGain.w) - 0.6f);
        const bool major = i % 5 == 0;
        g.setColour(palette::bandCaption.withAlpha(major ? 0.8f : 0.45f));
        g.fillRect(x - 0.3f, 39.0f, 0.6f, major ? 3.0f : 2.0f);
    }

    const auto font = dejavu("DejaVuSans-Bold.ttf", 7.2f, 0.14f);
    g.setColour(palette::bandCaption);
    g.fillPath(textPath("STEREO", font, stereo.centre().x, 14.0f));
    g.fillPath(textPath("INPUT GAIN", font, inputGain.centre().x, 16.0f));
    g.fillPath(textPath("QUALITY", font, quality.centre().x, 14.5f));
}

void printText(juce::Graphics& g, const juce::Path& text)
{
    // The dark copy goes first, 0.6 lower, so that just a thin edge shows beneath the letters. The
    // path must already be in its final position, as nothing is laid out here.
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.fillPath(text, juce::AffineTransform::translation(0.0f, 0.6f));
    g.setColour(palette::print);
    g.fillPath(text);
}

void drawKnobOpening(juce::Graphics& g, const Place& place, float skirt, const juce::String& caption,
                     float captionBaseline)
{
    const auto c = place.centre();
    // The well leaves a ring of 2.4 pixels around a knob of radius `skirt`. The gradient points
    // below are corners of the well's bounding square and lie outside the circle, so the circle
    // shows only about 15% to 85% of each colour range.
    const float well = skirt + 2.4f;

    // The well the knob sits in: darker, its upper left wall in shade, its lower lip lit.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0d3a20), c.x - well, c.y - well,
                                           juce::Colour(0xff17552f), c.x + well, c.y + well, false));
    g.fillPath(circle(c, well));
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), c.x - well, c.y - well,
                                           juce::Colours::white.withAlpha(0.25f), c.x + well, c.y + well,
                                           false));
    g.strokePath(circle(c, well - 0.4f), juce::PathStrokeType(0.9f));

    constexpr int dots = 11;
    for (int i = 0; i < dots; ++i)
    {
        // Dividing by dots - 1 puts the first and last dots exactly on the ends of the travel: dot
        // 0 gives t = 0, dot 5 gives 0.5 and dot 10 gives 1. Those three are the larger ones, and
        // a middle dot exists only while the number is odd.
        const float t = static_cast<float>(i) / static_cast<float>(dots - 1);
        const float a = travelStart + t * (travelEnd - travelStart);
        const bool major = i == 0 || i == dots / 2 || i == dots - 1;
        g.setColour(palette::print);
        g.fillPath(circle(onDial(c, skirt + 6.2f, a), major ? 1.3f : 0.85f));
    }

    printText(g, textPath(caption, dejavu("DejaVuSans-Bold.ttf", 9.0f, 0.16f), c.x, captionBaseline));
}

void drawLedBezel(juce::Graphics& g)
{
    const auto c = led.centre();
    // The bezel is built from the outside in, each smaller disc covering the middle of the one
    // before. The second disc reverses the light and dark ends, which makes it read as a slope
    // falling inwards, and the last is the dark hole.
    drawShadow(g, softShadow(circle(c, 7.8f), 370, 476, 1.0f), 0.6f, 1.0f, 0.7f);
    juce::ColourGradient ring(palette::chromeLight, c.x - 5.0f, c.y - 6.0f, palette::chromeDark, c.x + 6.0f,
                              c.y + 7.0f, false);
    ring.addColour(0.5, palette::chromeMid);
    g.setGradientFill(ring);
    g.fillPath(circle(c, 7.8f));
    g.setGradientFill(juce::ColourGradient(palette::chromeDark, c.x - 4.0f, c.y - 4.0f, palette::chromeLight,
                                           c.x + 4.0f, c.y + 4.0f, false));
    g.fillPath(circle(c, 6.0f));
    g.setColour(juce::Colour(0xff140403));
    g.fillPath(circle(c, 5.2f));
}

void drawModelCaptions(juce::Graphics& g)
{
    // The lever's tips and pivot are relative to the switch's picture, so its top left corner is
    // added to get window positions.
    const auto origin = modelSwitch.bounds().getTopLeft();
    const auto font = dejavu("DejaVuSans-Bold.ttf", 9.0f, 0.12f);
    printText(g, textPath("808", font, origin.x + leverTipLeft.x, 139.5f));
    printText(g, textPath("MOD", font, origin.x + leverTipRight.x, 139.5f));

    // The washer mirrored in the glossy enamel below the toggle; the lever's image is in
    // the reflection frames, which lie over the lower part of this.
    const juce::Point<float> washer{origin.x + leverPivot.x, 2.0f * mirrorY - (origin.y + leverPivot.y)};
    const auto image = softShadow(circle(washer, washerRadius - 0.8f), window.w, window.h, 1.4f);
    g.saveState();
    g.setColour(juce::Colours::white.withAlpha(0.13f));
    // The final `true` uses only the image's alpha, as a mask for the current white; without it
    // the black shadow itself would be drawn. The scale of 0.5 undoes the doubled resolution of
    // softShadow.
    g.drawImageTransformed(image, juce::AffineTransform::scale(0.5f), true);
    g.restoreState();
}

void drawNamePlate(juce::Graphics& g)
{
    const float cx = pedal.getCentreX();
    // The outer pair of rules is thicker than the inner pair. They run from x 62 to 313 in fixed
    // window coordinates, whereas the text is centred on the pedal, so moving the pedal means
    // moving these too.
    g.setColour(palette::print.withAlpha(0.85f));
    for (float y : {233.0f, 236.0f, 316.0f, 319.0f})
        g.fillRect(62.0f, y, 251.0f, y == 233.0f || y == 319.0f ? 1.2f : 0.6f);

    const auto name = textPath("Vek", dejavu("DejaVuSerif-BoldItalic.ttf", 58.0f, 0.02f), cx, 289.0f);
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillPath(name, juce::AffineTransform::translation(0.8f, 1.2f));
    g.setColour(palette::print);
    g.fillPath(name);

    printText(g, textPath("O V E R D R I V E", dejavu("DejaVuSans-Bold.ttf", 8.0f, 0.3f), cx, 306.0f));
}

void drawFootswitchWell(juce::Graphics& g)
{
    // The well is 2 pixels narrower than the switch on each side and starts 2 below its top, while
    // its lower edge meets the switch's own. The print line follows 4 pixels further out.
    const auto r = footswitch.bounds().reduced(2.0f, 1.0f).translated(0.0f, 1.0f);
    g.setColour(palette::print.withAlpha(0.8f));
    g.strokePath(roundedBox(r.expanded(4.0f), 11.0f), juce::PathStrokeType(1.0f));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff050c08), 0.0f, r.getY(), juce::Colour(0xff0f2819),
                                           0.0f, r.getBottom(), false));
    g.fillPath(roundedBox(r, 9.0f));
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.strokePath(roundedBox(r, 9.0f), juce::PathStrokeType(0.7f),
                 juce::AffineTransform::translation(0.0f, 0.5f));
}

void drawMakerAndJacks(juce::Graphics& g)
{
    printText(g,
              textPath("Pellivox", dejavu("DejaVuSans-Bold.ttf", 11.0f, 0.22f), pedal.getCentreX(), 449.0f));

    const auto small = dejavu("DejaVuSans-Bold.ttf", 6.5f, 0.14f);
    printText(g, textPath("OUTPUT", small, pedal.getX() + 20.0f, jackY + 14.0f));
    printText(g, textPath("INPUT", small, pedal.getRight() - 18.0f, jackY + 14.0f));
    // Arrows: the signal enters on the right and leaves on the left.
    for (float x : {pedal.getX() + 20.0f, pedal.getRight() - 18.0f})
    {
        juce::Path arrow;
        // The tip is at x - 3 for both jacks, so the arrows are not mirrored. They share their x
        // with the captions and stay centred above them.
        arrow.addTriangle(x + 3.0f, jackY - 3.0f, x + 3.0f, jackY + 3.0f, x - 3.0f, jackY);
        g.setColour(palette::print);
        g.fillPath(arrow);
    }
}
} // namespace

juce::Image background()
{
    // Everything is painted back to front on one context. The cables follow the body so that their
    // shadows can fall on it, and the openings and captions follow the enamel and strip, which
    // would otherwise cover them.
    Canvas canvas(window.w, window.h);
    auto& g = canvas.graphics();
    drawFloor(g);
    drawPedalBody(g);
    drawCable(g, -1);
    drawCable(g, +1);
    drawTopStrip(g);
    drawKnobOpening(g, drive, bigKnobRadius, "DRIVE", 57.5f);
    drawKnobOpening(g, level, bigKnobRadius, "LEVEL", 57.5f);
    drawKnobOpening(g, tone, toneKnobRadius, "TONE", 184.5f);
    drawLedBezel(g);
    drawModelCaptions(g);
    drawNamePlate(g);
    drawFootswitchWell(g);
    drawMakerAndJacks(g);

    auto image = canvas.finish();
    // The grain goes on after the reduction, one value per final pixel; averaged over oversampled
    // blocks it would almost vanish. The fixed seed gives the same pattern in every run, and the
    // face outline keeps it off the floor and the plugs.
    addGrain(image, facePath(), 0.035f, 1);
    return image;
}

} // namespace artwork
