#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes embedded picture number 0 to 9 through the framework's image cache, so that each
 *  picture is decoded once however many controls or looks show it. An unknown number, or
 *  bytes that do not decode, give an empty image.
 */
juce::Image loadPicture(int number);
