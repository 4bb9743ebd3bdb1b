#pragma once

#include "plugin/Processor.h"

#include <cstdint>

/** The identity and port layout of the LV2 plug-ins. Every name here is stored in hosts'
    sessions (plug-in URIs, port symbols, the state key), so none of them may change. */
namespace vek::lv2
{

#define VEK_LV2_URI "https://pellivox.com/plugins/vek"

/** The state property that holds the processor's chunk, as the VST 2 chunk holds it. */
constexpr const char* stateChunkUri = VEK_LV2_URI "/state#chunk";

/** Where the presets live: VEK_LV2_URI "/presets/" followed by the program's name in
    lower case with every other character a hyphen ("1-default"). */
constexpr const char* presetBaseUri = VEK_LV2_URI "/presets/";

/** LV2 reads an odd minor version as a development release, so the version 1.1.0 goes as
    the VST 2 descriptor carries it: major × 100 + minor × 10 + patch, micro version 0. */
constexpr int minorVersion = 110;
constexpr int microVersion = 0;

/** LV2 ports are fixed per plug-in, so each channel configuration the VST 2 offers is a
    plug-in of its own in the bundle, all in one binary. */
struct Configuration
{
    const char* uri;
    const char* name;
    int inputs;
    int outputs;
    const char* const* inputSymbols;
    const char* const* outputSymbols;
    const char* const* inputNames;
    const char* const* outputNames;
};

namespace detail
{
inline constexpr const char* monoSymbols[] = {"in"};
inline constexpr const char* monoOutSymbols[] = {"out"};
inline constexpr const char* stereoInSymbols[] = {"in_l", "in_r"};
inline constexpr const char* stereoOutSymbols[] = {"out_l", "out_r"};
inline constexpr const char* monoNames[] = {"In"};
inline constexpr const char* monoOutNames[] = {"Out"};
inline constexpr const char* stereoInNames[] = {"In L", "In R"};
inline constexpr const char* stereoOutNames[] = {"Out L", "Out R"};
} // namespace detail

inline constexpr Configuration configurations[] = {
    {VEK_LV2_URI "/mono", "Vek 1.1 Mono", 1, 1, detail::monoSymbols, detail::monoOutSymbols,
     detail::monoNames, detail::monoOutNames},
    {VEK_LV2_URI "/stereo", "Vek 1.1 Stereo", 2, 2, detail::stereoInSymbols, detail::stereoOutSymbols,
     detail::stereoInNames, detail::stereoOutNames},
    {VEK_LV2_URI "/mono-to-stereo", "Vek 1.1 Mono to Stereo", 1, 2, detail::monoSymbols,
     detail::stereoOutSymbols, detail::monoNames, detail::stereoOutNames},
};
constexpr uint32_t numConfigurations = sizeof(configurations) / sizeof(configurations[0]);

/** Port indices: the parameters first, at their parameter indices, then the host's bypass
    and the latency, then the audio inputs and outputs. */
constexpr uint32_t numParameterPorts = Processor::numParameters;
constexpr uint32_t enabledPort = numParameterPorts;
constexpr uint32_t latencyPort = enabledPort + 1;
constexpr uint32_t firstAudioPort = latencyPort + 1;

constexpr uint32_t firstOutputPort(const Configuration& c) noexcept
{
    return firstAudioPort + static_cast<uint32_t>(c.inputs);
}

constexpr uint32_t numPorts(const Configuration& c) noexcept
{
    return firstOutputPort(c) + static_cast<uint32_t>(c.outputs);
}

/** The parameters' port symbols, in parameter order. */
inline constexpr const char* parameterSymbols[numParameterPorts] = {
    "vek", "drive", "tone", "level", "input_gain", "processing", "quality", "model",
};
constexpr const char* enabledSymbol = "enabled";
constexpr const char* latencySymbol = "latency";

/** Control ports take the parameters' normalised values, 0 to 1, as VST 2 hosts see and
    automate them. */
constexpr float controlMinimum = 0.0f;
constexpr float controlMaximum = 1.0f;

} // namespace vek::lv2
