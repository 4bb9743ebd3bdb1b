// Read inside Vst3Entry.cpp, after the framework's wrapper (FrameworkWrapper.h).
#pragma once

#include <cmath>

/** The framework's VST 3 edit controller, with NaN values refused and, after a program
    change, every parameter read back from the processor and the host told: the
    processor switches its parameters to the program's slot without telling its
    listeners, so the controller would keep showing the old program's values.

    The host hears of it later, from the framework's message thread: hosts change
    programs holding locks that their restartComponent takes too (Ardour does). */
namespace vek::vst3guard
{

class GuardedController final : public juce::JuceVST3EditController, private juce::AsyncUpdater
{
public:
    using juce::JuceVST3EditController::JuceVST3EditController;

    ~GuardedController() override
    {
        cancelPendingUpdate();
    }

    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        if (std::isnan(value))
            return Steinberg::kResultFalse;
        auto* processor = getPluginInstance();
        const int programBefore = processor != nullptr ? processor->getCurrentProgram() : 0;
        const Steinberg::tresult result = juce::JuceVST3EditController::setParamNormalized(id, value);
        if (processor != nullptr && processor->getCurrentProgram() != programBefore)
            readParametersBack(*processor);
        return result;
    }

private:
    /** Parameter IDs are the processor's parameter indices. */
    void readParametersBack(juce::AudioProcessor& processor)
    {
        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            juce::JuceVST3EditController::setParamNormalized(static_cast<Steinberg::Vst::ParamID>(i),
                                                             parameters[i]->getValue());
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        if (auto* handler = getComponentHandler())
            handler->restartComponent(Steinberg::Vst::kParamValuesChanged);
    }
};

} // namespace vek::vst3guard
