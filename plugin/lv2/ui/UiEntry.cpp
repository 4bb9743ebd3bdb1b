// The binary's LV2 UI entry (lv2ui_descriptor, cmake/Lv2Exports.map): the editor over the
// plug-in instance the host hands in through instance access.
#include "plugin/lv2/Lv2Instance.h"
#include "plugin/lv2/ui/EditorUi.h"
#include "plugin/lv2/ui/ParameterPorts.h"
#include "plugin/lv2/ui/UiDescription.h"

#include <cstring>
#include <memory>

namespace vek::lv2
{
namespace
{

bool isOurPlugin(const char* pluginUri) noexcept
{
    if (pluginUri == nullptr)
        return false;
    for (const auto& c : configurations)
        if (std::strcmp(c.uri, pluginUri) == 0)
            return true;
    return false;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The instance handle is only known to be ours when the host says which plug-in it is.
    const auto host = readHostFeatures(features);
    if (widget == nullptr || !host.complete() || !isOurPlugin(pluginUri))
        return nullptr;
    try
    {
        auto& instance = *static_cast<Instance*>(host.instance);
        auto ui = std::make_unique<EditorUi>(instance.processor(), parameterPorts(), host, write, controller);
        if (!ui->isOpen())
            return nullptr;
        *widget = ui->widget();
        return ui.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle)
{
    delete static_cast<EditorUi*>(handle);
}

// Port values reach the editor through the processor: the plug-in applies each port in
// its run, and the editor shows the parameters as they are.
void portEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

int idle(LV2UI_Handle handle)
{
    if (handle != nullptr)
        static_cast<EditorUi*>(handle)->idle();
    return 0;
}

const LV2UI_Idle_Interface idleInterface{idle};

const void* extensionData(const char* uri)
{
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return nullptr;
}

const LV2UI_Descriptor descriptor{ui::uri, instantiate, cleanup, portEvent, extensionData};

} // namespace
} // namespace vek::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &vek::lv2::descriptor : nullptr;
}
