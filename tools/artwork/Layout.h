#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor puts each control (window pixels), and the shared colours. The background
 *  draws its captions, openings and frames against these places, so they must match the
 *  editor's layout exactly.
 */
namespace artwork::layout
{

struct Place
{
    int x, y, w, h;

    juce::Rectangle<float> bounds() const
    {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    }
    juce::Point<float> centre() const { return bounds().getCentre(); }
};

inline constexpr Place window{0, 0, 370, 476};

inline constexpr Place drive{87, 61, 65, 65};
inline constexpr Place tone{152, 114, 65, 65};
inline constexpr Place level{217, 61, 65, 65};
inline constexpr Place led{152, 35, 65, 65};
inline constexpr Place quality{270, 19, 48, 17};
inline constexpr Place stereo{61, 18, 30, 21};
inline constexpr Place inputGain{107, 22, 150, 14};
inline constexpr Place footswitch{138, 340, 105, 80};
inline constexpr Place modelSwitch{92, 143, 59, 40};
inline constexpr Place modelReflection{92, 192, 59, 26};

/** Knob radii (skirt) in pixels; the openings and scales in the background follow them. */
inline constexpr float bigKnobRadius = 22.0f;
inline constexpr float toneKnobRadius = 20.0f;

/** The knob's travel, in clock angle from twelve o'clock: seven o'clock to five o'clock. */
inline constexpr float travelStart = -juce::MathConstants<float>::pi * 5.0f / 6.0f;
inline constexpr float travelEnd = juce::MathConstants<float>::pi * 5.0f / 6.0f;

/** In a model-switch frame: the bushing, and the lever tip toward 808 (left) or MOD (right). */
inline const juce::Point<float> leverPivot{29.5f, 26.5f};
inline const juce::Point<float> leverTipLeft{9.5f, 12.0f};
inline const juce::Point<float> leverTipRight{49.5f, 12.0f};
inline constexpr float washerRadius = 9.8f;

/** The glossy enamel mirrors the toggle about the washer's lower edge (window y). */
inline constexpr float mirrorY = 143.0f + 26.5f + washerRadius;

/** The pedal body in the window. */
inline const juce::Rectangle<float> pedal{39.0f, 3.0f, 297.0f, 469.0f};
inline constexpr float pedalCorner = 16.0f;
inline constexpr float topBandBottom = 45.0f;

/** Where the cables plug into the pedal's sides (centre of the jack). */
inline constexpr float jackY = 104.0f;

} // namespace artwork::layout

namespace artwork::palette
{

inline const juce::Colour floor{0xff161719};
inline const juce::Colour enamelLight{0xff2f9157};
inline const juce::Colour enamel{0xff237a46};
inline const juce::Colour enamelDark{0xff16532f};
inline const juce::Colour enamelEdge{0xff0d3a20};
inline const juce::Colour print{0xfff2ead0};
inline const juce::Colour band{0xff1b1c1f};
inline const juce::Colour bandCaption{0xffa9a7ae};
inline const juce::Colour glow{0xffffbf5e};
inline const juce::Colour glowDim{0xff5d5b63};
inline const juce::Colour chromeLight{0xffeef0f2};
inline const juce::Colour chromeMid{0xffa7abb2};
inline const juce::Colour chromeDark{0xff50545b};

} // namespace artwork::palette
