// The message thread's header needs the framework's X11 declarations, which stay in this
// one file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "plugin/lv2/Lv2Framework.h"

namespace vek::lv2
{
namespace
{
struct Framework
{
    juce::ScopedJuceInitialiser_GUI initialiser;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};
} // namespace

std::shared_ptr<void> startFramework()
{
    return std::make_shared<Framework>();
}

} // namespace vek::lv2
