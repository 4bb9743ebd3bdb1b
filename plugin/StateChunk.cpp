// The state chunk: one XML document with all four program slots, their names and the
// current program, in the framework's binary XML wrapping.
//
//   <Vek cprog="1" version="1"><programs>
//     <program programname="..." p0="..." ... p7="..."/>   (four times, slots 0 to 3)
//   </programs></Vek>
//
// Values are written normalised; element names are read ignoring ASCII case,
// attribute names exactly.
#include "plugin/StateChunk.h"

#include "plugin/DecimalReader.h"
#include "plugin/XmlSubset.h"

#include "plugin/Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

namespace statechunk
{

juce::String formatNumber(double value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(20);
    stream << value;
    return juce::String(stream.str());
}

bool nameMatches(const juce::String& name, const char* expected) noexcept
{
    const auto fold = [](juce::juce_wchar c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    auto actual = name.getCharPointer();
    for (; *expected != 0; ++expected)
    {
        const auto c = actual.getAndAdvance();
        if (fold(c) != fold(static_cast<juce::juce_wchar>(*expected)))
            return false;
    }
    return actual.isEmpty();
}

int readProgramNumber(const juce::String& text) noexcept
{
    auto c = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*c == '-' || *c == '+')
    {
        negative = *c == '-';
        ++c;
    }
    // Anything beyond one digit is out of range already; stop counting there so that
    // long digit runs cannot overflow.
    int value = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        value = std::min(value * 10 + static_cast<int>(*c - '0'), 10);
    if (negative)
        value = -value;
    return value >= 0 && value < Processor::numPrograms ? value : 0;
}

void wrap(const juce::XmlElement& document, juce::MemoryBlock& chunk)
{
    chunk.reset();
    {
        juce::MemoryOutputStream out(chunk, false);
        out.writeInt(0x21324356);
        out.writeInt(0);
        document.writeTo(out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte(0);
    }
    const auto length = static_cast<juce::uint32>(chunk.getSize() - 9);
    static_cast<juce::uint32*>(chunk.getData())[1] = juce::ByteOrder::swapIfBigEndian(length);
}

std::optional<std::string_view> unwrap(const void* data, int sizeInBytes) noexcept
{
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8)
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != magic)
        return std::nullopt;
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
        return std::nullopt;
    const std::string_view text(bytes + 8, static_cast<size_t>(std::min(sizeInBytes - 8, length)));
    return text.substr(0, text.find('\0'));
}

bool isValidUtf8(std::string_view bytes) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;)
    {
        const unsigned c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // Lead byte: number of continuation bytes and the allowed range of the first.
        size_t extra = 0;
        unsigned low = 0x80, high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c == 0xe0)
            extra = 2, low = 0xa0;
        else if (c == 0xed)
            extra = 2, high = 0x9f;
        else if (c >= 0xe1 && c <= 0xef)
            extra = 2;
        else if (c == 0xf0)
            extra = 3, low = 0x90;
        else if (c >= 0xf1 && c <= 0xf3)
            extra = 3;
        else if (c == 0xf4)
            extra = 3, high = 0x8f;
        else
            return false;
        if (n - i <= extra || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

bool isSafeToParse(std::string_view text) noexcept
{
    if (!isValidUtf8(text))
        return false;
    std::size_t openings = 0;
    for (char c : text)
        if (c == '<' && ++openings > static_cast<std::size_t>(maximumMarkupOpenings))
            return false;
    return isWellFormedSubset(text, maximumMarkupOpenings);
}

std::string_view rawBytes(const juce::String& value) noexcept
{
    return {value.toRawUTF8(), value.getNumBytesAsUTF8()};
}

} // namespace statechunk

namespace
{
/** Plain value of a program attribute: the number read as double, rounded to single
    precision, converted by the parameter's rule. */
float readPlainValue(const juce::XmlElement& program, const FloatParameter& parameter)
{
    const juce::String attribute = "p" + juce::String(parameter.paramId);
    double value = parameter.defaultValue;
    if (program.hasAttribute(attribute))
    {
        value = readDecimal(program.getStringAttribute(attribute));
    }
    return parameter.plainFromNormalised(static_cast<float>(value));
}
} // namespace

void Processor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement root("Vek");
    {
        const juce::ScopedLock lock(configLock);
        root.setAttribute("cprog", currentProgram.load(std::memory_order_relaxed));
        root.setAttribute("version", 1);

        auto* programs = root.createNewChildElement("programs");
        for (int slot = 0; slot < numPrograms; ++slot)
        {
            auto* program = programs->createNewChildElement("program");
            program->setAttribute("programname", programNames[static_cast<size_t>(slot)]);
            for (auto* parameter : params)
            {
                const float plain =
                    parameter->programValues[static_cast<size_t>(slot)].load(std::memory_order_relaxed);
                const float normalised = parameter->normalisedFromPlain(plain);
                program->setAttribute("p" + juce::String(parameter->paramId),
                                      statechunk::formatNumber(static_cast<double>(normalised)));
            }
        }
    }

    sendChangeMessage();
    statechunk::wrap(root, destData);
}

void Processor::setStateInformation(const void* data, int sizeInBytes)
{
    // A chunk that cannot be read changes nothing, not even the current program
    // number: the host would otherwise show one program while another plays.
    const auto text = statechunk::unwrap(data, sizeInBytes);
    if (!text || !statechunk::isSafeToParse(*text))
        return;
    const auto root = juce::XmlDocument(juce::String::fromUTF8(text->data(), static_cast<int>(text->size())))
                          .getDocumentElement();
    if (root == nullptr || !statechunk::nameMatches(root->getTagName(), "Vek"))
        return;

    // The program elements to read: the first four named "program" inside a first
    // child named "programs".
    std::vector<const juce::XmlElement*> programs;
    if (auto* list = root->getFirstChildElement();
        list != nullptr && statechunk::nameMatches(list->getTagName(), "programs"))
        for (auto* program = list->getFirstChildElement();
             program != nullptr && programs.size() < static_cast<size_t>(numPrograms);
             program = program->getNextElement())
            if (statechunk::nameMatches(program->getTagName(), "program"))
                programs.push_back(program);

    const auto allValid = [](const juce::XmlElement& element)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (!statechunk::isValidUtf8(statechunk::rawBytes(element.getAttributeValue(i))))
                return false;
        return true;
    };
    if (!allValid(*root) ||
        !std::all_of(programs.begin(), programs.end(), [&](auto* p) { return allValid(*p); }))
        return;

    const juce::ScopedLock lock(configLock);
    currentProgram.store(statechunk::readProgramNumber(root->getStringAttribute("cprog")),
                         std::memory_order_relaxed);

    for (size_t slot = 0; slot < programs.size(); ++slot)
    {
        const auto& program = *programs[slot];
        programNames[slot] = program.getStringAttribute("programname", "Not Saved");
        for (auto* parameter : params)
        {
            auto& stored = parameter->programValues[slot];
            const float plain = readPlainValue(program, *parameter);
            // Equal values and NaNs leave the slot as it is.
            if (plain < stored.load(std::memory_order_relaxed) ||
                plain > stored.load(std::memory_order_relaxed))
                stored.store(plain, std::memory_order_relaxed);
        }
    }

    setCurrentProgram(currentProgram.load(std::memory_order_relaxed));
}
