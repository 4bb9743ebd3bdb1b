#pragma once

#include <memory>

namespace vek::lv2
{

/** Initialises the framework as its own LV2 wrapper does on Linux: the framework held
    while the result lives, and its messages dispatched on the plug-in's message thread
    (juce::MessageThread, shared by every instance and the UI in this binary). */
std::shared_ptr<void> startFramework();

} // namespace vek::lv2
