#pragma once

#include "plugin/lv2/ui/EditorWindow.h"
#include "plugin/lv2/ui/HostEventLoop.h"
#include "plugin/lv2/ui/HostFeatures.h"
#include "plugin/lv2/ui/PortWriter.h"

namespace vek::lv2
{

/** One open UI: the plug-in's editor embedded in the host's window, its changes
    written to the host's control ports, the framework's messages delivered from the
    host's idle calls. Lives on the host's GUI thread, from instantiate to cleanup,
    within the lifetime of the plug-in instance it shows. */
class EditorUi
{
public:
    EditorUi(Processor& processor, const ControlPorts& ports, const HostFeatures& host,
             LV2UI_Write_Function write, LV2UI_Controller controller);
    ~EditorUi();

    /** The widget handed back to the host: the editor's X window. */
    LV2UI_Widget widget() const { return window.nativeWindow(); }

    /** False when no editor could be made; the host gets no UI then. */
    bool isOpen() const noexcept { return window.hasEditor() && window.nativeWindow() != nullptr; }

    /** ui:idleInterface: delivers what is pending (repaints, mouse, the editor's timer). */
    void idle();

private:
    juce::ScopedJuceInitialiser_GUI initialiser;
    HostEventLoop loop;
    EditorWindow window;
    PortWriter writer;

    JUCE_DECLARE_NON_COPYABLE(EditorUi)
};

} // namespace vek::lv2
