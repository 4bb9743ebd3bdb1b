// The framework's Linux dispatch function is declared beside its plug-in message thread,
// whose header needs the framework's X window system declarations; those come in only
// with its X headers, which stay inside this one file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/lv2/ui/HostEventLoop.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

namespace vek::lv2
{

HostEventLoop::HostEventLoop()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void HostEventLoop::dispatch()
{
    // A host may idle its UIs from another thread than the one that opened them.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

} // namespace vek::lv2
