/*
 * Scans the host's feature list once and keeps the data pointers the UI uses, leaving those it
 * does not find null.
 */
#include "plugin/lv2/ui/HostFeatures.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>

namespace vek::lv2
{

HostFeatures readHostFeatures(const LV2_Feature* const* features) noexcept
{
    HostFeatures found;
    if (features == nullptr)
        return found;

    // LV2 ends the list with a null entry, so nothing after the first one is read.
    for (auto* const* entry = features; *entry != nullptr; ++entry)
    {
        const LV2_Feature& feature = **entry;
        if (feature.URI == nullptr)
            continue;
        // The pointers stay the host's. If a URI appears twice, the later entry wins.
        if (std::strcmp(feature.URI, LV2_UI__parent) == 0)
            found.parent = feature.data;
        else if (std::strcmp(feature.URI, LV2_INSTANCE_ACCESS_URI) == 0)
            found.instance = feature.data;
        else if (std::strcmp(feature.URI, LV2_UI__resize) == 0)
            found.resize = static_cast<const LV2UI_Resize*>(feature.data);
        else if (std::strcmp(feature.URI, LV2_UI__touch) == 0)
            found.touch = static_cast<const LV2UI_Touch*>(feature.data);
    }
    return found;
}

} // namespace vek::lv2
