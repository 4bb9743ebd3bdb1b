/*
 * Shortens overlong exponents in a copy of the text, then lets the framework's reader parse that
 * copy.
 */
#include "plugin/DecimalReader.h"

#include <string>

double readDecimal(const juce::String& text)
{
    std::string bytes = text.toStdString();
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] != 'e' && bytes[i] != 'E')
            continue;
        std::size_t start = i + 1;
        if (start < bytes.size() && (bytes[start] == '+' || bytes[start] == '-'))
            ++start;
        while (start < bytes.size() && bytes[start] == '0') // the reader skips leading zeros
            ++start;
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9')
            ++end;
        // Leading zeros no longer count here: 1e0000000005 stays as written, while 1e12345678901
        // becomes 1e999999999. The sign lies before start and survives the replacement.
        if (end - start > 9)
            bytes.replace(start, end - start, "999999999");
    }
    const juce::String bounded = juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    auto characters = bounded.getCharPointer();
    return juce::CharacterFunctions::readDoubleValue(characters);
}
