/*
 * Saves and restores an instance's settings through the host's LV2 state callbacks, as one
 * property whose key and type come from the instance's host settings. Both directions stop early
 * when the handle or callback is null or the key is 0. Both turn exceptions into a status, since
 * none may cross the C interface. A successful restore ends with the instance taking over the
 * processor's new values.
 */
#include "plugin/lv2/Lv2State.h"

#include "plugin/lv2/Lv2Instance.h"

#include <climits>

namespace vek::lv2
{
namespace
{

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle storeHandle, uint32_t,
                      const LV2_Feature* const*)
{
    if (handle == nullptr || store == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    auto& instance = *static_cast<Instance*>(handle);
    // URID 0 is reserved in LV2 and never names a mapped URI, so there is no property to store
    // under.
    if (instance.hostSettings().stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    try
    {
        juce::MemoryBlock chunk;
        instance.processor().getStateInformation(chunk);
        const auto& settings = instance.hostSettings();
        return store(storeHandle, settings.stateKey, chunk.getData(), chunk.getSize(), settings.chunkType,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }
    catch (...)
    {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle retrieveHandle,
                         uint32_t, const LV2_Feature* const*)
{
    if (handle == nullptr || retrieve == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    auto& instance = *static_cast<Instance*>(handle);
    const auto& settings = instance.hostSettings();
    if (settings.stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* data = retrieve(retrieveHandle, settings.stateKey, &size, &type, &flags);
    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != settings.chunkType)
        return LV2_STATE_ERR_BAD_TYPE;
    // loadStateChunk is given an int, and a larger size would not survive the cast.
    if (size > static_cast<size_t>(INT_MAX))
        return LV2_STATE_ERR_UNKNOWN;
    try
    {
        if (!instance.processor().loadStateChunk(data, static_cast<int>(size)))
            return LV2_STATE_ERR_UNKNOWN;
    }
    catch (...)
    {
        return LV2_STATE_ERR_UNKNOWN;
    }
    // Reached only after the processor accepted the chunk, so a failed restore leaves the
    // instance's values alone.
    instance.adoptProcessorValues();
    return LV2_STATE_SUCCESS;
}

} // namespace

const LV2_State_Interface stateInterface = {save, restore};

} // namespace vek::lv2
