#pragma once

// Helpers of the editor tests: software-rendered snapshots, pixel comparisons and mouse events.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rendering
{

/** The component and its children rendered by the framework's software renderer. */
inline juce::Image snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

/** True when the area of a, placed at b's origin, has the same pixels as b (alpha included). */
inline bool samePixels(const juce::Image& a, juce::Rectangle<int> areaOfA, const juce::Image& b)
{
    if (areaOfA.getWidth() != b.getWidth() || areaOfA.getHeight() != b.getHeight())
        return false;

    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
            if (a.getPixelAt(areaOfA.getX() + x, areaOfA.getY() + y).getARGB() !=
                b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}

/** True when every pixel of the area is fully transparent. */
inline bool transparent(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

/** The picture of width by height that drawing the image's source area over dest gives. */
inline juce::Image drawn(const juce::Image& picture, juce::Rectangle<int> source, juce::Rectangle<int> dest,
                         int width, int height)
{
    juce::Image out(juce::Image::ARGB, width, height, true);
    juce::Graphics g(out);
    g.drawImage(picture, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), source.getX(),
                source.getY(), source.getWidth(), source.getHeight());
    return out;
}

/** A left-button mouse event at a position of the component, from the main mouse source. */
inline juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position, int clicks = 1,
                                juce::Point<float> downAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now,
                            clicks, position != downAt);
}

} // namespace rendering
