#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Program names are made safe where they enter (from the host, the editor or a state
    chunk), so that every name the plug-in holds can be written into a chunk and read
    back as the same name. */
namespace statechunk
{

/** Longest name kept, in characters: four such names keep a chunk far below the
    reader's size limit. */
constexpr int maximumNameLength = 1024;

/** The name with every character that XML cannot carry replaced by U+FFFD: control
    characters (U+0000 to U+001F, U+007F to U+009F), unpaired UTF-16 surrogates,
    U+FFFE and U+FFFF, and bytes that are not UTF-8. A surrogate pair becomes the
    character it encodes. Names longer than maximumNameLength are cut. */
juce::String sanitiseNameBytes(std::string_view utf8);

/** The same for a name held by the framework, read from its raw bytes: the
    framework's strings trust their bytes and step over a truncated sequence. */
juce::String sanitiseName(const juce::String& name);

} // namespace statechunk
