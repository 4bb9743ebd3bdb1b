#pragma once

// Calls of the state extension made straight, with the host's store and retrieve
// callbacks in the test's hands.
#include "LilvHost.h"

#include <lv2/atom/atom.h>

#include <string>
#include <vector>

namespace vektest::lv2
{

struct StoredValue
{
    std::vector<char> bytes;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t key = 0;
};

/** What the instance stores when the host saves; status says whether it succeeded. */
inline StoredValue saveRaw(Instance& instance, LV2_State_Status* status = nullptr)
{
    StoredValue value;
    const auto store = [](LV2_State_Handle h, uint32_t key, const void* data, size_t size, uint32_t type,
                          uint32_t flags) {
        auto& v = *static_cast<StoredValue*>(h);
        v.bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        v.type = type;
        v.flags = flags;
        v.key = key;
        return LV2_STATE_SUCCESS;
    };
    const auto result = instance.stateInterface()->save(instance.instance->lv2_handle, store, &value, 0, nullptr);
    if (status != nullptr)
        *status = result;
    return value;
}

/** Hands the instance a stored value to restore, whatever it holds. */
inline LV2_State_Status restoreRaw(Instance& instance, const StoredValue& value)
{
    const auto retrieve = [](LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
        auto& v = *static_cast<const StoredValue*>(h);
        if (key != v.key)
            return nullptr;
        *size = v.bytes.size();
        *type = v.type;
        *flags = v.flags;
        return v.bytes.data();
    };
    return instance.stateInterface()->restore(instance.instance->lv2_handle, retrieve,
                                              const_cast<StoredValue*>(&value), 0, nullptr);
}

/** The XML document inside a chunk in the framework's binary wrapping. */
inline std::string documentOf(const char* data, size_t size)
{
    if (size <= 8)
        return {};
    return std::string(data + 8, strnlen(data + 8, size - 8));
}

} // namespace vektest::lv2
