/*
 * Listens to the processor and passes parameter changes and drag gestures on to the host's
 * callbacks. Both paths go through portFor, which drops foreign indices and calls from other
 * threads before looking up the port. Listening lasts from constructor to destructor.
 */
#include "plugin/lv2/ui/PortWriter.h"

namespace vek::lv2
{

PortWriter::PortWriter(Processor& processorToWatch, const ControlPorts& portsToWrite,
                       LV2UI_Write_Function writeFunction, LV2UI_Controller hostController,
                       const LV2UI_Touch* touch)
    : processor(processorToWatch),
      ports(portsToWrite),
      write(writeFunction),
      controller(hostController),
      touchFeature(touch)
{
    processor.addListener(this);
}

PortWriter::~PortWriter()
{
    processor.removeListener(this);
}

// Leaves port untouched on failure. A true result also means the index is valid for
// processor.params, which the change callback relies on.
bool PortWriter::portFor(int index, uint32_t& port) const
{
    if (index < 0 || index >= Processor::numParameters || static_cast<size_t>(index) >= processor.params.size())
        return false;
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return false;
    port = ports.portOf[static_cast<size_t>(index)];
    return true;
}

void PortWriter::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float sent)
{
    uint32_t port = 0;
    if (write == nullptr || ports.portValue == nullptr || !portFor(index, port))
        return;
    const float value = ports.portValue(*processor.params[static_cast<size_t>(index)], sent);
    // Protocol 0 stands for a single float. The buffer is a local, valid only during the call.
    write(controller, port, sizeof(float), 0, &value);
}

void PortWriter::touch(int index, bool grabbed)
{
    uint32_t port = 0;
    // Touch is optional, so without the feature or its function the gesture is dropped.
    if (touchFeature != nullptr && touchFeature->touch != nullptr && portFor(index, port))
        touchFeature->touch(touchFeature->handle, port, grabbed);
}

void PortWriter::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    touch(index, true);
}

void PortWriter::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    touch(index, false);
}

} // namespace vek::lv2
