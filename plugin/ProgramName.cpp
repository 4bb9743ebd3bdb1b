/*
 * Turns arbitrary bytes into a name that survives a trip through XML. The text is decoded one
 * character at a time, surrogate pairs are joined, characters that cannot be carried are replaced,
 * and the result is encoded again as UTF-8. Since decode moves past at least one byte per call,
 * broken input cannot stall the loop.
 */
#include "plugin/ProgramName.h"

#include <string>

namespace statechunk
{
namespace
{
constexpr char32_t replacement = 0xFFFD;

/** The next character of a UTF-8 text, or U+FFFD for one byte that does not start a
    well-formed sequence. Surrogates (ED A0..BF xx) are decoded, so that a pair can
    be joined. */
char32_t decode(std::string_view s, std::size_t& i) noexcept
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    if (c < 0x80)
    {
        ++i;
        return c;
    }
    // Lead byte: number of continuation bytes and the allowed range of the first one.
    std::size_t extra = 0;
    unsigned low = 0x80, high = 0xbf;
    // The narrowed ranges after E0 and F0 exclude overlong forms, and the one after F4 excludes
    // values above U+10FFFF. Other bytes, such as a stray continuation byte or C0, leave extra at
    // 0 and are refused.
    if (c >= 0xc2 && c <= 0xdf)
        extra = 1;
    else if (c == 0xe0)
        extra = 2, low = 0xa0;
    else if (c >= 0xe1 && c <= 0xef)
        extra = 2;
    else if (c == 0xf0)
        extra = 3, low = 0x90;
    else if (c >= 0xf1 && c <= 0xf3)
        extra = 3;
    else if (c == 0xf4)
        extra = 3, high = 0x8f;
    // The size test stands before the byte reads, so a sequence cut off by the end of the text is
    // refused without reading past it.
    bool wellFormed = extra > 0 && s.size() - i > extra && byte(i + 1) >= low && byte(i + 1) <= high;
    for (std::size_t k = 2; wellFormed && k <= extra; ++k)
        wellFormed = (byte(i + k) & 0xc0) == 0x80;
    if (!wellFormed)
    {
        // Only one byte is skipped, so what follows a broken lead byte is still read: E2 41 gives
        // U+FFFD and then A.
        ++i;
        return replacement;
    }
    // The mask leaves the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
    char32_t value = c & (0x3fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k)
        value = (value << 6) | (byte(i + k) & 0x3fu);
    i += extra + 1;
    return value;
}

bool isHighSurrogate(char32_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isCarried(char32_t c) noexcept
{
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
             c == 0xFFFF);
}

void append(std::string& out, char32_t c)
{
    const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (c < 0x80)
        put(c);
    else if (c < 0x800)
        put(0xc0 | (c >> 6)), put(0x80 | (c & 0x3f));
    else if (c < 0x10000)
        put(0xe0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3f)), put(0x80 | (c & 0x3f));
    else
        put(0xf0 | (c >> 18)), put(0x80 | ((c >> 12) & 0x3f)), put(0x80 | ((c >> 6) & 0x3f)),
            put(0x80 | (c & 0x3f));
}
} // namespace

juce::String sanitiseNameBytes(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    int length = 0;
    for (std::size_t i = 0; i < utf8.size() && length < maximumNameLength; ++length)
    {
        char32_t c = decode(utf8, i);
        if (isHighSurrogate(c) && i < utf8.size())
        {
            // Decoding ahead uses a separate index, so a character that is no low surrogate is
            // read again in the next round. D83D followed by DE00 joins to U+1F600 and counts as
            // one character towards the limit.
            std::size_t next = i;
            const char32_t low = decode(utf8, next);
            if (isLowSurrogate(low))
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            }
        }
        append(out, isCarried(c) ? c : replacement);
    }
    return juce::String::fromUTF8(out.data(), static_cast<int>(out.size()));
}

juce::String sanitiseName(const juce::String& name)
{
    return sanitiseNameBytes({name.toRawUTF8(), name.getNumBytesAsUTF8()});
}

} // namespace statechunk
