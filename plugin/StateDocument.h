#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

/** Reading the state document: the text inside a state chunk, parsed by expat into the
    few things the plug-in takes from it. Nothing here touches a processor, so a chunk
    is read whole before anything changes. */
namespace statechunk
{

constexpr int documentPrograms = 4;
constexpr int documentValues = 8;

/** Longest text read; a document the plug-in writes stays far below it (names are
    bounded where they enter). */
constexpr std::size_t maximumTextBytes = 1 << 20;

/** Deepest element nesting read; the plug-in's documents are three deep. */
constexpr int maximumDepth = 256;

/** One program element: its name (sanitised) and its values p0 to p7, each read as a
    number; an absent attribute stays empty. */
struct ProgramRecord
{
    std::optional<juce::String> name;
    std::array<std::optional<double>, documentValues> values;
};

/** What a readable document holds: the current program (0 to 3) and the first four
    program elements of a first child named programs. */
struct StateDocument
{
    int currentProgram = 0;
    std::vector<ProgramRecord> programs;
};

/** Reads a document: well-formed XML in UTF-8, without document type declaration,
    within the size and depth limits, with a root named Vek (ASCII case ignored).
    Nothing when any of it fails.

    Element names are compared ignoring ASCII case, attribute names exactly. The
    programs element counts only as the root's first child: text before it (not just
    blanks), or a CDATA section, is a first child too.

    Chunks written before names were sanitised can carry references to characters
    that XML 1.0 does not allow (controls, surrogates, U+FFFE, U+FFFF); those read as
    U+FFFD, so that such a project still opens. */
std::optional<StateDocument> readDocument(std::string_view text);

/** Compares an element name (UTF-8) with an expected one, folding only ASCII letters. */
bool nameMatches(std::string_view name, std::string_view expected) noexcept;

/** Reads the current-program attribute: leading blanks, an optional sign, digits up
    to the first other character; 0 without digits and 0 outside 0 to 3. */
int readProgramNumber(std::string_view text) noexcept;

} // namespace statechunk
