// The binary's LV2 entry: one descriptor per channel configuration, all over the same
// instance type. Only lv2_descriptor leaves the binary (cmake/Lv2Exports.map).
#include "plugin/lv2/Lv2Features.h"
#include "plugin/lv2/Lv2Instance.h"
#include "plugin/lv2/Lv2State.h"

#include <cstring>
#include <new>

namespace vek::lv2
{
namespace
{

// Matches by URI text, not by the descriptor's address. The result points into the configurations
// table itself, because Instance keeps a reference to it.
const Configuration* configurationOf(const LV2_Descriptor* descriptor) noexcept
{
    if (descriptor == nullptr || descriptor->URI == nullptr)
        return nullptr;
    for (const auto& c : configurations)
        if (std::strcmp(c.uri, descriptor->URI) == 0)
            return &c;
    return nullptr;
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features)
{
    const auto* configuration = configurationOf(descriptor);
    const auto settings = readHostSettings(sampleRate, features);
    if (configuration == nullptr || !settings)
        return nullptr;
    // Building the processor and its buffers can throw, and an exception must not cross the C
    // interface. The host gets null, as it does for an unknown URI or a refused rate.
    try
    {
        return new Instance(*configuration, *settings);
    }
    catch (...)
    {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    if (handle != nullptr)
        static_cast<Instance*>(handle)->connect(port, data);
}

void activate(LV2_Handle handle)
{
    if (handle != nullptr)
        static_cast<Instance*>(handle)->activate();
}

void run(LV2_Handle handle, uint32_t frames)
{
    if (handle != nullptr)
        static_cast<Instance*>(handle)->run(frames);
}

// Nothing to undo: buffers stay until cleanup, and the next activate prepares and resets the
// processor again.
void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle)
{
    delete static_cast<Instance*>(handle);
}

const void* extensionData(const char* uri)
{
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0)
        return &stateInterface;
    return nullptr;
}

constexpr LV2_Descriptor describe(const Configuration& c) noexcept
{
    return {c.uri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};
}

// An entry's position is the index the host asks for. A configuration added without an entry here
// would leave a zeroed descriptor, with a null URI and null functions.
const LV2_Descriptor descriptors[numConfigurations] = {describe(configurations[0]), describe(configurations[1]),
                                                       describe(configurations[2])};

} // namespace
} // namespace vek::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // Hosts count up from 0 until they get null, so index numConfigurations ends the list.
    return index < vek::lv2::numConfigurations ? &vek::lv2::descriptors[index] : nullptr;
}
