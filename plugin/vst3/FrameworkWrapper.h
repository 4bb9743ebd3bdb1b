// The framework's VST 3 wrapper, compiled inside Vst3Entry.cpp rather than as a source
// of its own, so that the guard there can derive from its component. Its factory entry
// is renamed: the binary's GetPluginFactory is ours. Read as a system header, as every
// framework source is: its warnings are not ours.
#pragma once
#pragma GCC system_header

#define GetPluginFactory juce_GetPluginFactory
#include <juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp>
#undef GetPluginFactory
