// The state document is parsed by expat alone: it decides what is well-formed, and the
// handlers below only pick out the root, its first child and the program elements.
#include "plugin/StateDocument.h"

#include "plugin/DecimalReader.h"
#include "plugin/ProgramName.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <string>

namespace statechunk
{

bool nameMatches(std::string_view name, std::string_view expected) noexcept
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return name.size() == expected.size() &&
           std::equal(name.begin(), name.end(), expected.begin(),
                      [&](char x, char y) { return fold(x) == fold(y); });
}

int readProgramNumber(std::string_view text) noexcept
{
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Anything beyond one digit is out of range already; stop counting there so that
    // long digit runs cannot overflow.
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 10);
    if (negative)
        value = -value;
    return value >= 0 && value < documentPrograms ? value : 0;
}

namespace
{
bool isXmlCharacter(long c) noexcept
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

/** The text with every character reference to a character that XML 1.0 does not
    allow replaced by one to U+FFFD. The framework's writer turned any character of a
    name into a reference, so older chunks can hold &#1; or &#55296;. Only the digits
    of complete references change; what is well-formed is still expat's to decide. */
std::string withUsableReferences(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (auto at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2))
    {
        const bool hex = at + 2 < text.size() && text[at + 2] == 'x';
        std::size_t i = at + (hex ? 3 : 2);
        long value = 0;
        const std::size_t first = i;
        for (; i < text.size(); ++i)
        {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            value = std::min(value * (hex ? 16 : 10) + digit, 0x110000L); // beyond Unicode stays beyond
        }
        if (i == first || i == text.size() || text[i] != ';' || isXmlCharacter(value))
            continue;
        out.append(text.substr(done, at - done)).append("&#65533;");
        done = i + 1;
    }
    return out.append(text.substr(done));
}

/** The parse in progress: expat's handlers fill the document and stop the parse
    when the text must be refused. */
struct Reading
{
    XML_Parser parser = nullptr;
    StateDocument document;
    bool refused = false;
    int depth = 0;
    bool rootHasFirstChild = false;
    bool inProgramList = false;

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void startElement(std::string_view name, const XML_Char** attributes)
    {
        if (++depth > maximumDepth)
            return refuse();
        if (depth == 1)
        {
            if (!nameMatches(name, "Vek"))
                return refuse();
            for (auto** a = attributes; a[0] != nullptr; a += 2)
                if (std::string_view(a[0]) == "cprog")
                    document.currentProgram = readProgramNumber(a[1]);
        }
        else if (depth == 2 && !rootHasFirstChild)
        {
            rootHasFirstChild = true;
            inProgramList = nameMatches(name, "programs");
        }
        else if (depth == 3 && inProgramList && nameMatches(name, "program") &&
                 document.programs.size() < static_cast<std::size_t>(documentPrograms))
        {
            document.programs.push_back(readProgram(attributes));
        }
    }

    void endElement()
    {
        if (depth-- == 2)
            inProgramList = false;
    }

    /** Text or a CDATA section directly in the root, before any element, is the
        root's first child; blanks between elements are not. */
    void characters(std::string_view text)
    {
        if (depth == 1 && text.find_first_not_of(" \t\r\n") != std::string_view::npos)
            rootHasFirstChild = true;
    }

    void cdataSection()
    {
        if (depth == 1)
            rootHasFirstChild = true;
    }

    static ProgramRecord readProgram(const XML_Char** attributes)
    {
        ProgramRecord program;
        for (auto** a = attributes; a[0] != nullptr; a += 2)
        {
            const std::string_view name(a[0]);
            if (name == "programname")
                program.name = sanitiseNameBytes(a[1]);
            else if (name.size() == 2 && name[0] == 'p' && name[1] >= '0' && name[1] < '0' + documentValues)
                program.values[static_cast<std::size_t>(name[1] - '0')] = readDecimal(juce::String::fromUTF8(a[1]));
        }
        return program;
    }
};

Reading& readingOf(void* data)
{
    return *static_cast<Reading*>(data);
}
} // namespace

std::optional<StateDocument> readDocument(std::string_view text)
{
    if (text.size() > maximumTextBytes)
        return std::nullopt;
    const std::string usable = withUsableReferences(text);

    // Declared encodings are overruled: chunks are UTF-8, as the plug-in writes them.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                              &XML_ParserFree);
    if (parser == nullptr)
        return std::nullopt;

    Reading reading;
    reading.parser = parser.get();
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes)
        { readingOf(data).startElement(name, attributes); },
        [](void* data, const XML_Char*) { readingOf(data).endElement(); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length)
                                { readingOf(data).characters({s, static_cast<std::size_t>(length)}); });
    XML_SetStartCdataSectionHandler(parser.get(), [](void* data) { readingOf(data).cdataSection(); });
    // No document type declaration, so no entity is ever declared or expanded.
    XML_SetStartDoctypeDeclHandler(parser.get(),
                                   [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
                                   { readingOf(data).refuse(); });

    const auto status = XML_Parse(parser.get(), usable.data(), static_cast<int>(usable.size()), XML_TRUE);
    if (status != XML_STATUS_OK || reading.refused)
        return std::nullopt;
    return std::move(reading.document);
}

} // namespace statechunk
