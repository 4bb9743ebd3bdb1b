#pragma once

#include <juce_core/juce_core.h>

/** The number at the start of a text, as the framework's decimal reader reads it (leading
    blanks, sign, digits, decimal point, exponent; 0 without a number). An exponent of more
    than nine significant digits is read as 999999999 of its sign, which gives the same
    infinity or zero: the framework's reader would overflow a signed integer on it. */
double readDecimal(const juce::String& text);
