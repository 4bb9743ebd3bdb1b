/*
 * Decides in one forward pass whether a text belongs to a small subset of XML, without building a
 * tree or copying text. isWellFormedSubset gives the text to a Scanner, whose Document takes the
 * optional declaration, the root element and what may stand around them, then requires the scan to
 * have reached the end. Element drives the walk: it reads one tag at a time, calls Content for
 * what precedes the next tag and keeps the open names on a stack. The scanning methods share pos
 * and only move it forward.
 */
#include "plugin/XmlSubset.h"

#include <cstdint>
#include <vector>

namespace statechunk
{
namespace
{

class Scanner
{
public:
    explicit Scanner(std::string_view t) noexcept : text(t) {}

    bool Document(int maxDepth) noexcept
    {
        SkipSpace();
        if (Starts("<?xml") && !Declaration())
            return false;
        SkipMisc();
        if (!Element(maxDepth))
            return false;
        SkipMisc();
        return pos == text.size();
    }

private:
    std::string_view text;
    // Never exceeds text.size(): the code moves it only past characters it has already matched,
    // and Starts relies on this because substr throws when its start lies beyond the end.
    std::size_t pos = 0;

    bool AtEnd() const noexcept { return pos >= text.size(); }
    char Peek() const noexcept { return AtEnd() ? '\0' : text[pos]; }
    bool Starts(std::string_view s) const noexcept { return text.substr(pos, s.size()) == s; }

    static bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsNameStart(char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
    }
    static bool IsNameChar(char c) noexcept
    {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    void SkipSpace() noexcept
    {
        while (!AtEnd() && IsSpace(text[pos]))
            ++pos;
    }

    // Whitespace and comments, as they may stand around the root element.
    void SkipMisc() noexcept
    {
        for (;;)
        {
            SkipSpace();
            if (!Starts("<!--") || !Comment())
                return;
        }
    }

    bool Declaration() noexcept
    {
        // The first closing mark must come before any further opening bracket; otherwise a
        // declaration left open could end at a mark deep inside the document and swallow the
        // elements between.
        const auto end = text.find("?>", pos);
        if (end == std::string_view::npos ||
            text.substr(pos + 1, end - pos - 1).find('<') != std::string_view::npos)
            return false;
        pos = end + 2;
        return true;
    }

    bool Comment() noexcept
    {
        pos += 4;
        // The first double hyphen must be the one that closes the comment, so two hyphens inside
        // its text, or three before the closing bracket, are refused.
        const auto end = text.find("--", pos);
        if (end == std::string_view::npos || text.substr(end, 3) != "-->")
            return false;
        pos = end + 3;
        return true;
    }

    bool Name(std::string_view& name) noexcept
    {
        const std::size_t start = pos;
        if (!IsNameStart(Peek()))
            return false;
        while (!AtEnd() && IsNameChar(text[pos]))
            ++pos;
        name = text.substr(start, pos - start);
        return true;
    }

    // Folds only a to lower case, so b must already be lower case, as the entity names in
    // Reference are.
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
        {
            char x = a[k], y = b[k];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }

    // After '&': a predefined entity or a character reference to a valid code point.
    bool Reference() noexcept
    {
        ++pos;
        if (Peek() == '#')
        {
            ++pos;
            const bool hex = Peek() == 'x' || Peek() == 'X';
            if (hex)
                ++pos;
            std::uint32_t code = 0;
            int digits = 0;
            for (; !AtEnd() && text[pos] != ';'; ++pos, ++digits)
            {
                const char c = text[pos];
                int value = -1;
                if (c >= '0' && c <= '9')
                    value = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    value = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    value = c - 'A' + 10;
                // The limit of eight digits, leading zeros included, keeps code from overflowing:
                // eight hex digits reach at most 0xFFFFFFFF and eight decimal ones 99999999, and
                // both fit in 32 bits.
                if (value < 0 || digits >= 8)
                    return false;
                code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(value);
            }
            // Refuses a missing semicolon, an empty number, zero, values above the last Unicode
            // code point and the surrogate range, whose values are no characters of their own.
            if (AtEnd() || digits == 0 || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            ++pos;
            return true;
        }
        const auto end = text.find(';', pos);
        if (end == std::string_view::npos)
            return false;
        const auto entity = text.substr(pos, end - pos);
        for (std::string_view known : {"amp", "lt", "gt", "quot", "apos"})
        {
            if (EqualsIgnoringCase(entity, known))
            {
                pos = end + 1;
                return true;
            }
        }
        return false;
    }

    bool AttributeValue() noexcept
    {
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++pos;
        // Only the quote that opened the value ends it, so the other kind may stand inside.
        // Reference moves past its own semicolon.
        while (!AtEnd() && text[pos] != quote)
        {
            if (text[pos] == '<')
                return false;
            if (text[pos] == '&')
            {
                if (!Reference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }
        if (AtEnd())
            return false;
        ++pos;
        return true;
    }

    // A start tag's attributes up to '>' or '/>'; sets empty for the latter.
    bool Attributes(bool& empty) noexcept
    {
        for (;;)
        {
            // Noted before the space is skipped, because a name needs white space in front of it
            // while the closing marks do not.
            const bool spaced = IsSpace(Peek());
            SkipSpace();
            if (Starts("/>"))
            {
                pos += 2;
                empty = true;
                return true;
            }
            if (Peek() == '>')
            {
                ++pos;
                empty = false;
                return true;
            }
            std::string_view name;
            if (!spaced || !Name(name))
                return false;
            SkipSpace();
            if (Peek() != '=')
                return false;
            ++pos;
            SkipSpace();
            if (!AttributeValue())
                return false;
        }
    }

    // Elements are walked with an explicit stack, so nesting costs no recursion.
    bool Element(int maxDepth) noexcept
    {
        // Names of the elements opened and not yet closed, innermost last; a closing tag may match
        // only the last one.
        std::vector<std::string_view> open;
        do
        {
            if (Peek() != '<')
                return false;
            ++pos;
            if (Peek() == '/')
            {
                ++pos;
                std::string_view name;
                if (open.empty() || !Name(name) || name != open.back())
                    return false;
                SkipSpace();
                if (Peek() != '>')
                    return false;
                ++pos;
                open.pop_back();
            }
            else
            {
                std::string_view name;
                bool empty = false;
                if (!Name(name) || !Attributes(empty))
                    return false;
                if (!empty)
                {
                    // Checked before the push, so the stack never holds more than maxDepth names:
                    // with 2, a and b may be open, but a c opened inside b is refused.
                    if (static_cast<int>(open.size()) >= maxDepth)
                        return false;
                    open.push_back(name);
                }
            }
            // Once the root is closed, or was an empty tag, the stack is empty and the loop ends;
            // what follows the root is left to Document.
            if (!open.empty() && !Content())
                return false;
        } while (!open.empty());
        return true;
    }

    // Character data and comments up to the next tag.
    bool Content() noexcept
    {
        for (;;)
        {
            if (AtEnd())
                return false;
            if (Starts("<!--"))
            {
                if (!Comment())
                    return false;
                continue;
            }
            if (Starts("<![CDATA["))
            {
                const auto end = text.find("]]>", pos + 9);
                if (end == std::string_view::npos)
                    return false;
                pos = end + 3;
                continue;
            }
            const char c = text[pos];
            // Leaves the bracket unread, because Element expects to find it at the start of its
            // next round.
            if (c == '<')
                return true;
            if (c == '&')
            {
                if (!Reference())
                    return false;
                continue;
            }
            ++pos;
        }
    }
};

} // namespace

bool isWellFormedSubset(std::string_view text, int maxDepth) noexcept
{
    try
    {
        return Scanner(text).Document(maxDepth);
    }
    catch (...) // the element stack could not grow
    {
        return false;
    }
}

} // namespace statechunk
