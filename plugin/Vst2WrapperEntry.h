// Read before the framework's VST 2 wrapper source, which is compiled with
// -DVSTPluginMain=juce_VSTPluginMain: its entry points become inner functions that
// plugin/Vst2Entry.cpp calls and guards.
//
// The wrapper also defines the old entry name `main` through an assembler label, which
// no define can rename, and calls its own entry from there without any guard. Weak,
// it gives way to the guarded `main` of plugin/Vst2Entry.cpp at link time.
#pragma once

#pragma weak main_plugin
