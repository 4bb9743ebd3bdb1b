#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/** The state chunk's wrapping and number texts: the pieces of its format that do not
    need a processor. The document inside is read by StateDocument. */
namespace statechunk
{

/** A number as the printf conversion %.20g writes it (20 significant digits, no
    trailing zeros, exponent form below 0.0001), independent of the C locale. */
juce::String formatNumber(double value);

/** Writes a document into a chunk in the framework's binary XML wrapping: magic
    number, text length, the text on one line without an XML declaration, a zero
    byte. (The framework's own copyXmlToBinary now adds a declaration.) */
void wrap(const juce::XmlElement& document, juce::MemoryBlock& chunk);

/** Wraps a document text as it stands, as a host hands a stored chunk back. */
void wrapText(std::string_view text, juce::MemoryBlock& chunk);

/** The document text of a chunk in the framework's binary XML wrapping: more than
    8 bytes, the magic number 0x21324356 and a positive length, both little-endian;
    the text is the first min(size - 8, length) bytes, up to a zero byte. Nothing
    when a check fails. */
std::optional<std::string_view> unwrap(const void* data, int sizeInBytes) noexcept;

} // namespace statechunk
