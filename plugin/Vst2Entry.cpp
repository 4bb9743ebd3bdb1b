// The binary's VST 2 entry points: the framework's, with the guard of plugin/Vst2Guard.h
// in front. Linux hosts look for VSTPluginMain and, in older ones, `main`.
#include "plugin/Vst2Guard.h"

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
} // namespace Vst2

#define VEK_VST2_EXPORT extern "C" __attribute__((visibility("default")))

/** The framework's entry, renamed when its wrapper is compiled. */
extern "C" Vst2::AEffect* juce_VSTPluginMain(Vst2::audioMasterCallback host);

VEK_VST2_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::audioMasterCallback host);
VEK_VST2_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::audioMasterCallback host)
{
    Vst2::AEffect* effect = juce_VSTPluginMain(host);
    return effect != nullptr ? vek::vst2guard::guard(effect) : nullptr;
}

VEK_VST2_EXPORT Vst2::AEffect* vekOldMain(Vst2::audioMasterCallback host) asm("main");
VEK_VST2_EXPORT Vst2::AEffect* vekOldMain(Vst2::audioMasterCallback host)
{
    return VSTPluginMain(host);
}
