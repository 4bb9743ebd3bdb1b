// The state chunk: one XML document with all four program slots, their names and the
// current program, in the framework's binary XML wrapping.
//
//   <Vek cprog="1" version="1"><programs>
//     <program programname="..." p0="..." ... p7="..."/>   (four times, slots 0 to 3)
//   </programs></Vek>
//
// Values are written normalised; element names are read ignoring ASCII case,
// attribute names exactly. The framework's writer writes the document; expat reads it.
#include "plugin/StateChunk.h"

#include "plugin/Processor.h"
#include "plugin/StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <charconv>
#include <iterator>

static_assert(statechunk::documentPrograms == Processor::numPrograms);
static_assert(statechunk::documentValues == Processor::numParameters);

namespace statechunk
{
namespace
{
constexpr juce::uint32 magic = 0x21324356;

template <typename WriteText>
void wrapWith(juce::MemoryBlock& chunk, WriteText&& writeText)
{
    chunk.reset();
    {
        juce::MemoryOutputStream out(chunk, false);
        out.writeInt(static_cast<int>(magic));
        out.writeInt(0);
        writeText(out);
        out.writeByte(0);
    }
    const auto length = static_cast<juce::uint32>(chunk.getSize() - 9);
    static_cast<juce::uint32*>(chunk.getData())[1] = juce::ByteOrder::swapIfBigEndian(length);
}
} // namespace

juce::String formatNumber(double value)
{
    // to_chars with a precision writes as printf does in the C locale.
    char text[64];
    const auto end = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 20).ptr;
    return juce::String(text, static_cast<size_t>(end - text));
}

void wrap(const juce::XmlElement& document, juce::MemoryBlock& chunk)
{
    wrapWith(chunk, [&](juce::OutputStream& out)
             { document.writeTo(out, juce::XmlElement::TextFormat().singleLine().withoutHeader()); });
}

void wrapText(std::string_view text, juce::MemoryBlock& chunk)
{
    wrapWith(chunk, [&](juce::OutputStream& out) { out.write(text.data(), text.size()); });
}

std::optional<std::string_view> unwrap(const void* data, int sizeInBytes) noexcept
{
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

} // namespace statechunk

namespace
{
/** The document's names, pooled once rather than for every chunk written. */
struct DocumentNames
{
    const juce::Identifier root{"Vek"}, cprog{"cprog"}, version{"version"}, programs{"programs"},
        program{"program"}, programname{"programname"};
    std::array<juce::Identifier, Processor::numParameters> values;

    DocumentNames()
    {
        for (size_t id = 0; id < values.size(); ++id)
            values[id] = "p" + juce::String(id);
    }
};

const DocumentNames& documentNames()
{
    static const DocumentNames names;
    return names;
}
} // namespace

void Processor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto& names = documentNames();
    juce::XmlElement root(names.root);
    {
        const juce::ScopedLock lock(configLock);
        root.setAttribute(names.cprog, currentProgram.load(std::memory_order_relaxed));
        root.setAttribute(names.version, 1);

        auto* programs = root.createNewChildElement(names.programs);
        for (int slot = 0; slot < numPrograms; ++slot)
        {
            auto* program = programs->createNewChildElement(names.program);
            program->setAttribute(names.programname, programNames[static_cast<size_t>(slot)]);
            for (auto* parameter : params)
            {
                const float plain =
                    parameter->programValues[static_cast<size_t>(slot)].load(std::memory_order_relaxed);
                const float normalised = parameter->normalisedFromPlain(plain);
                program->setAttribute(names.values[static_cast<size_t>(parameter->paramId)],
                                      statechunk::formatNumber(static_cast<double>(normalised)));
            }
        }
    }

    sendChangeMessage();
    statechunk::wrap(root, destData);
}

void Processor::setStateInformation(const void* data, int sizeInBytes)
{
    loadStateChunk(data, sizeInBytes);
}

bool Processor::loadStateChunk(const void* data, int sizeInBytes)
{
    // The chunk is read whole before anything changes: one that cannot be read changes
    // nothing, not even the current program number (the host would otherwise show one
    // program while another plays).
    const auto text = statechunk::unwrap(data, sizeInBytes);
    const auto document = text ? statechunk::readDocument(*text) : std::nullopt;
    if (!document)
        return false;

    const SuspendedConfiguration configuring(*this);
    for (size_t slot = 0; slot < document->programs.size(); ++slot)
    {
        const auto& program = document->programs[slot];
        programNames[slot] = program.name.value_or("Not Saved");
        for (auto* parameter : params)
        {
            const auto& value = program.values[static_cast<size_t>(parameter->paramId)];
            const float plain = value ? parameter->plainFromWritten(static_cast<float>(*value))
                                      : parameter->plainFromNormalised(parameter->defaultValue);
            // Equal values and NaNs leave the slot as it is.
            auto& stored = parameter->programValues[slot];
            if (plain < stored.load(std::memory_order_relaxed) || plain > stored.load(std::memory_order_relaxed))
                stored.store(plain, std::memory_order_relaxed);
        }
    }
    applyProgram(document->currentProgram);
    return true;
}
