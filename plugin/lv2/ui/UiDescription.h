#pragma once

// The LV2 UI as the bundle's Turtle describes it; the generator emits these lines.

#include "plugin/lv2/Lv2Ports.h"

namespace vek::lv2::ui
{

/** One UI serves every plug-in of the bundle. Stored in hosts' sessions: never changes. */
#define VEK_LV2_UI_URI VEK_LV2_URI "/ui"
inline constexpr const char* uri = VEK_LV2_UI_URI;

/** The property that links a plug-in to the UI, as one line of the plug-in's description. */
inline constexpr const char* pluginProperty = "    ui:ui <" VEK_LV2_UI_URI "> ;\n";

/** The UI itself, a whole statement (prefixes lv2: and ui:). It lives in the plug-in's own
    binary: it reaches the running processor through instance access and shares its
    framework. The editor has a fixed size; ui:resize, where the host offers it, only
    tells the host that size. Hosts drive it with idle calls from their GUI thread. */
inline constexpr const char* resource = "<" VEK_LV2_UI_URI ">\n"
                                        "    a ui:X11UI ;\n"
                                        "    ui:binary <Vek.so> ;\n"
                                        "    lv2:requiredFeature ui:idleInterface , ui:parent ,\n"
                                        "        <http://lv2plug.in/ns/ext/instance-access> ;\n"
                                        "    lv2:optionalFeature ui:noUserResize , ui:resize , ui:touch ;\n"
                                        "    lv2:extensionData ui:idleInterface .\n";

} // namespace vek::lv2::ui
