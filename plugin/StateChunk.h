#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/** The pieces of the state chunk's format that do not need a processor: number texts,
    name comparison, the current-program number and the chunk wrapping. */
namespace statechunk
{

/** The most markup openings ('<') a readable chunk may hold. The framework's XML
    reader recurses once per nested element and its destructor once more, so the
    count bounds the stack a hostile chunk can take from the host's thread; our own
    documents hold seven. */
constexpr int maximumMarkupOpenings = 512;

/** A number as the printf conversion %.20g writes it (20 significant digits, no
    trailing zeros, exponent form below 0.0001), independent of the C locale. */
juce::String formatNumber(double value);

/** Compares an element name with an expected one, folding only ASCII letters. */
bool nameMatches(const juce::String& name, const char* expected) noexcept;

/** Reads the current-program attribute: leading blanks, an optional sign, digits up
    to the first other character; 0 without digits and 0 outside 0 to 3. */
int readProgramNumber(const juce::String& text) noexcept;

/** Writes a document into a chunk in the framework's binary XML wrapping: magic
    number, text length, the text on one line without an XML declaration, a zero
    byte. (The framework's own copyXmlToBinary now adds a declaration.) */
void wrap(const juce::XmlElement& document, juce::MemoryBlock& chunk);

/** The document text of a chunk in the framework's binary XML wrapping: more than
    8 bytes, the magic number 0x21324356 and a positive length, both little-endian;
    the text is the first min(size - 8, length) bytes, up to a zero byte. Nothing
    when a check fails. */
std::optional<std::string_view> unwrap(const void* data, int sizeInBytes) noexcept;

/** True for well-formed UTF-8 (no overlong forms, surrogates or code points beyond
    U+10FFFF). The framework's strings trust their bytes: a truncated sequence makes
    them step over the terminating zero. */
bool isValidUtf8(std::string_view bytes) noexcept;

/** True when the framework's XML reader may be given the text: valid UTF-8, at most
    maximumMarkupOpenings '<' characters, and a well-formed document of the plain XML
    that chunks are made of (see isWellFormedSubset). */
bool isSafeToParse(std::string_view text) noexcept;

/** The attribute's value as UTF-8 bytes, for checking with isValidUtf8: character
    references in a document can produce code points that UTF-8 cannot carry. */
std::string_view rawBytes(const juce::String& value) noexcept;

} // namespace statechunk
