#pragma once

#include "plugin/Processor.h"

#include <string>

/** The bundle's Turtle, written from the processor itself: every name, default, switch
    state text and program comes from its parameters and bank, so the description cannot
    drift from the code. */
namespace vek::lv2::turtle
{

/** manifest.ttl: the three plug-ins and the presets. */
std::string manifest(Processor& processor);

/** vek.ttl: the three plug-ins with their ports, and the UI when the bundle has one. Call
    on a fresh processor: the ports' defaults are its values. */
std::string plugins(Processor& processor);

/** presets.ttl: each program of the built-in bank as a preset of its port values. Leaves the
    processor on its first program. */
std::string presets(Processor& processor);

/** The URI of the preset made from a program of that name. */
std::string presetUri(const juce::String& programName);

} // namespace vek::lv2::turtle
