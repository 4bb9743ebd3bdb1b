// The framework's X window system declarations come in only with its X headers, which
// its host-driven loop needs; they stay inside this one file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/lv2/ui/HostEventLoop.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

namespace vek::lv2
{

struct HostEventLoop::Shared
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

HostEventLoop::HostEventLoop() : shared(std::make_unique<Shared>()) {}

HostEventLoop::~HostEventLoop() = default;

void HostEventLoop::dispatch()
{
    shared->loop->processPendingEvents();
}

} // namespace vek::lv2
