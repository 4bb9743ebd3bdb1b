#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

namespace vek::lv2
{

/** The features a host hands to the UI's instantiate, read once. A host is outside
    input: the list may be null, hold null entries or entries with null URIs. */
struct HostFeatures
{
    /** The host's X window (ui:parent); null when absent. */
    void* parent = nullptr;
    /** The plug-in instance's handle (instance-access); null when absent. */
    LV2_Handle instance = nullptr;
    /** Optional: ui:resize, ui:touch. */
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;

    /** True when the features the UI needs are all there. */
    bool complete() const noexcept { return parent != nullptr && instance != nullptr; }
};

HostFeatures readHostFeatures(const LV2_Feature* const* features) noexcept;

} // namespace vek::lv2
