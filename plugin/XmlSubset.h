#pragma once

#include <string_view>

namespace statechunk
{

/** True when the text is a well-formed document of the plain XML that state chunks are
    made of, and nothing else: an optional leading XML declaration, one root element with
    nested elements, quoted attributes, character data, CDATA sections, comments, the five
    predefined entities and numeric character references to valid code points, properly
    nested and closed, at most maxDepth elements deep. Document type declarations and other
    processing instructions are refused. The framework's XML reader is only
    given texts that pass: on some malformed input it reads past the end of its text or
    never returns. */
bool isWellFormedSubset(std::string_view text, int maxDepth) noexcept;

} // namespace statechunk
