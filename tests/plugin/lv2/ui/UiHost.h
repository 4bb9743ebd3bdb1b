#pragma once

// A small LV2 host of the UI tests, without the framework: lilv loads the bundle and
// instantiates a plug-in with the features hosts give; the plug-in's UI is found through
// lilv, its binary opened with dlopen and instantiated into a parent window with instance
// access, as suil-based hosts do it for an X11 UI.

#include "HostEvents.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>
#include <vector>

namespace uihost
{

/** The bundle of this build in a lilv world of its own, with a URID map. */
class Bundle
{
public:
    explicit Bundle(const std::string& bundleDirectory);
    ~Bundle();

    const LilvPlugin* plugin(const std::string& uri) const;

    LilvWorld* world = nullptr;
    LV2_URID_Map map{};

private:
    std::vector<std::unique_ptr<std::string>> uris;
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
};

/** A plug-in instance, activated, every port connected: control ports to values[index]
    (their defaults first), audio ports to silence. */
class Plugin
{
public:
    Plugin(Bundle& bundle, const std::string& uri);
    ~Plugin();

    bool valid() const { return instance != nullptr; }
    LV2_Handle handle() const { return lilv_instance_get_handle(instance); }

    /** One block, as the host's audio thread would run it. */
    void run();

    const std::string uri;
    LilvWorld* const world;
    const LilvPlugin* plugin = nullptr;
    std::vector<float> values;

private:
    static constexpr int block = 256;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio;
    int32_t minBlock = 1, maxBlock = block;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
    std::vector<LV2_Options_Option> options;
};

/** The plug-in's UI, opened into parent. Writes land in the plug-in's control values, as a
    host copies them into its port buffers; every write and touch is recorded too. */
class Ui
{
public:
    /** Opens the UI lilv finds for the plug-in. */
    Ui(Plugin& plugin, void* parent);
    ~Ui();

    bool valid() const { return handle != nullptr; }
    void idle();

    std::vector<HostEvent> events;
    /** The UI as lilv found it. */
    std::string uri;
    bool isX11 = false;
    int requestedWidth = 0, requestedHeight = 0;
    /** Why the UI did not open, for the test's message. */
    std::string problem;

    /** The descriptor of the UI's binary, for calls a host would never make. */
    const LV2UI_Descriptor* descriptor = nullptr;

private:
    static void onWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                        const void* buffer);
    static int onResize(LV2UI_Feature_Handle handle, int width, int height);
    static void onTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);

    Plugin& plugin;
    void* library = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Resize resize{this, onResize};
    LV2UI_Touch touch{this, onTouch};
};

} // namespace uihost
