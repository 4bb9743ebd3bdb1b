// The binary's VST 3 entry: the framework's factory, with the guarded component and
// controller of GuardedComponent.h and GuardedController.h in place of its own.
#include "plugin/vst3/FrameworkWrapper.h"

#include "plugin/vst3/GuardedComponent.h"
#include "plugin/vst3/GuardedController.h"

namespace
{

Steinberg::FUnknown* createGuardedComponent(Steinberg::Vst::IHostApplication* host)
{
    // The class reaches FUnknown through several interface bases, so a direct conversion would be
    // ambiguous; naming IAudioProcessor picks one path.
    return static_cast<Steinberg::Vst::IAudioProcessor*>(new vek::vst3guard::GuardedComponent(host));
}

Steinberg::FUnknown* createGuardedController(Steinberg::Vst::IHostApplication* host)
{
    // Here IEditController picks the path to FUnknown.
    return static_cast<Steinberg::Vst::IEditController*>(new vek::vst3guard::GuardedController(host));
}

/** A class of the module as the framework describes its own. */
Steinberg::PClassInfo2 classInfo(const Steinberg::FUID& id, const char* category)
{
    // Only the ID and the category differ between the two classes; kManyInstances lets a host
    // create more than one of each.
    return Steinberg::PClassInfo2(id, Steinberg::PClassInfo::kManyInstances, category, JucePlugin_Name,
                                  JucePlugin_Vst3ComponentFlags, JucePlugin_Vst3Category, JucePlugin_Manufacturer,
                                  JucePlugin_VersionString, kVstVersionString);
}

} // namespace

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();
// Each call hands the host one reference: the first is the new factory's own, later ones come from
// addRef, so two calls need two releases.
extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (juce::globalFactory == nullptr)
    {
        juce::globalFactory = new juce::JucePluginFactory();
        // Keeping the framework's class IDs makes a host that asks for them get the guarded
        // classes.
        static const Steinberg::PClassInfo2 component = classInfo(juce::JuceVST3Component::iid, kVstAudioEffectClass);
        static const Steinberg::PClassInfo2 controller =
            classInfo(juce::JuceVST3EditController::iid, kVstComponentControllerClass);
        // Registration passes the creator functions without calling them.
        juce::globalFactory->registerClass(component, createGuardedComponent);
        juce::globalFactory->registerClass(controller, createGuardedController);
    }
    else
    {
        juce::globalFactory->addRef();
    }
    return juce::globalFactory;
}
