#include "plugin/lv2/ui/EditorUi.h"

namespace vek::lv2
{

EditorUi::EditorUi(Processor& processor, const ControlPorts& ports, const HostFeatures& host,
                   LV2UI_Write_Function write, LV2UI_Controller controller)
    : window(processor, host.parent), writer(processor, ports, write, controller, host.touch)
{
    // The editor has a fixed size; hosts that offer ui:resize size their window to it.
    if (isOpen() && host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize(host.resize->handle, window.getWidth(), window.getHeight());
}

EditorUi::~EditorUi() = default;

void EditorUi::idle()
{
    loop.dispatch();
}

} // namespace vek::lv2
