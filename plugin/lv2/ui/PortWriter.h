#pragma once

#include "plugin/Processor.h"

#include <lv2/ui/ui.h>

#include <array>
#include <cstdint>

namespace vek::lv2
{

/** Where each parameter lives among the plug-in's control input ports, and the value
    its port carries for the parameter's live state, given the value the editor sent. */
struct ControlPorts
{
    std::array<uint32_t, Processor::numParameters> portOf{};
    float (*portValue)(const FloatParameter& parameter, float sent) noexcept = nullptr;
};

/** Hands every parameter change the editor makes to the host as a control port write
    (ui:floatProtocol), so the host records and automates it as if it came from its own
    controls, and frames the editor's drags with ui:touch where the host offers it.

    Only changes made on the message thread (the host's GUI thread, where the editor
    runs) are written: the host's write function belongs to that thread, and a change
    from anywhere else did not come from the editor. */
class PortWriter : private juce::AudioProcessorListener
{
public:
    PortWriter(Processor& processor, const ControlPorts& ports, LV2UI_Write_Function write,
               LV2UI_Controller controller, const LV2UI_Touch* touch);
    ~PortWriter() override;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    /** The parameter's port, or false for an index that is not a parameter of ours or
        a call off the message thread. */
    bool portFor(int index, uint32_t& port) const;
    void touch(int index, bool grabbed);

    Processor& processor;
    const ControlPorts ports;
    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
    const LV2UI_Touch* const touchFeature;

    JUCE_DECLARE_NON_COPYABLE(PortWriter)
};

} // namespace vek::lv2
