/*
 * Queries a hosted VST 2 plug-in beneath the framework's wrapper. Each function that takes a
 * plug-in instance first gets its AEffect through effectOf, then reads the struct's fields or
 * sends an opcode through dispatch. Text queries go through textOf, which supplies the buffer the
 * plug-in writes into. Nothing is cached, so every call asks the plug-in afresh.
 */
#include "Descriptor.h"

namespace Vst2
{
// The SDK headers are included inside this namespace so that their names stay apart from the
// global AEffect the framework declares.
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

namespace vekhost
{
namespace
{
// The instance must be a VST 2 one: for other formats visitVSTClient is not called and effect
// stays null.
Vst2::AEffect* effectOf(juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVSTClient(const VSTClient& client) override
        {
            // The framework's AEffect and Vst2::AEffect are unrelated types to the compiler, so
            // the cast has to go through void*.
            effect = static_cast<Vst2::AEffect*>(static_cast<void*>(client.getAEffectPtr()));
        }
        Vst2::AEffect* effect = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    jassert(visitor.effect != nullptr);
    return visitor.effect;
}

// The dispatcher's last argument, a float, is fixed at 0, so opcodes that read it cannot be sent
// from here.
std::intptr_t dispatch(Vst2::AEffect* effect, int opcode, int index, std::intptr_t value, void* ptr)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

juce::String textOf(Vst2::AEffect* effect, int opcode, int index = 0)
{
    // Zero-filled, so an opcode the plug-in leaves unanswered gives an empty string.
    char text[256] = {};
    dispatch(effect, opcode, index, 0, text);
    return juce::String::fromUTF8(text);
}
} // namespace

Descriptor describe(juce::AudioPluginInstance& plugin)
{
    auto* effect = effectOf(plugin);
    Descriptor d;
    d.magic = effect->magic;
    d.uniqueId = effect->uniqueID;
    d.version = effect->version;
    d.numInputs = effect->numInputs;
    d.numOutputs = effect->numOutputs;
    d.numPrograms = effect->numPrograms;
    d.numParams = effect->numParams;
    d.initialDelay = effect->initialDelay;
    d.hasEditor = (effect->flags & Vst2::effFlagsHasEditor) != 0;
    d.canReplacing = (effect->flags & Vst2::effFlagsCanReplacing) != 0;
    d.programChunks = (effect->flags & Vst2::effFlagsProgramChunks) != 0;
    d.isSynth = (effect->flags & Vst2::effFlagsIsSynth) != 0;
    d.category = dispatch(effect, Vst2::effGetPlugCategory, 0, 0, nullptr);
    d.vendorVersion = dispatch(effect, Vst2::effGetVendorVersion, 0, 0, nullptr);
    d.tailSize = dispatch(effect, Vst2::effGetTailSize, 0, 0, nullptr);
    d.effectName = textOf(effect, Vst2::effGetEffectName);
    d.vendor = textOf(effect, Vst2::effGetVendorString);
    d.product = textOf(effect, Vst2::effGetProductString);
    return d;
}

ParameterTexts parameterTexts(juce::AudioPluginInstance& plugin, int index)
{
    auto* effect = effectOf(plugin);
    return {textOf(effect, Vst2::effGetParamName, index), textOf(effect, Vst2::effGetParamDisplay, index),
            textOf(effect, Vst2::effGetParamLabel, index)};
}

std::intptr_t canDo(juce::AudioPluginInstance& plugin, const char* capability)
{
    return dispatch(effectOf(plugin), Vst2::effCanDo, 0, 0, const_cast<char*>(capability));
}

bool offerSpeakers(juce::AudioPluginInstance& plugin, int inputs, int outputs)
{
    return offerSpeakers(effectOf(plugin), inputs, outputs);
}

// The input arrangement travels as an integer in the value argument and the output one in the
// pointer argument. Both are locals, valid only during the call. Any non-zero answer counts as
// acceptance.
bool offerSpeakers(Vst2::AEffect* effect, int inputs, int outputs)
{
    const auto arrangement = [](int channels)
    {
        Vst2::VstSpeakerArrangement a{};
        a.type = channels == 1 ? Vst2::kSpeakerArrMono : Vst2::kSpeakerArrStereo;
        a.numChannels = channels;
        for (int ch = 0; ch < channels; ++ch)
            a.speakers[ch].type =
                channels == 1 ? Vst2::kSpeakerM : (ch == 0 ? Vst2::kSpeakerL : Vst2::kSpeakerR);
        return a;
    };
    auto in = arrangement(inputs);
    auto out = arrangement(outputs);
    return dispatch(effect, Vst2::effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(&in),
                    &out) != 0;
}

void setBypass(juce::AudioPluginInstance& plugin, bool bypassed)
{
    dispatch(effectOf(plugin), Vst2::effSetBypass, 0, bypassed ? 1 : 0, nullptr);
}

juce::MemoryBlock bankChunk(juce::AudioPluginInstance& plugin)
{
    void* data = nullptr;
    // Index 0 asks for the whole bank, where 1 would ask for the current program. The plug-in
    // stores the address of its own memory in data and returns the size, so the bytes are copied
    // into the returned block.
    const auto size = dispatch(effectOf(plugin), Vst2::effGetChunk, 0, 0, &data);
    return size > 0 && data != nullptr ? juce::MemoryBlock(data, static_cast<size_t>(size)) : juce::MemoryBlock();
}

juce::String fourCharacters(std::int32_t code)
{
    // The highest byte comes first: 0x56656B32 splits into 0x56, 0x65, 0x6B, 0x32, which reads
    // "Vek2". A zero byte ends the text early.
    const auto u = static_cast<std::uint32_t>(code);
    const char text[] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                         static_cast<char>(u), 0};
    return juce::String(text);
}

} // namespace vekhost
