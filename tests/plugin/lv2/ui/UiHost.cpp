/*
 * Plays the part of an LV2 host for tests of a plug-in's UI: lilv reads one bundle, the plug-in
 * runs on silence, and the UI's library is opened and instantiated by hand. The plug-in's values
 * are the shared state: its control ports are connected to them, and a write from the UI is logged
 * as an event and stored there for the next run. The bundle must outlive the plug-in and the
 * plug-in must outlive the UI, since each uses the one before. What goes wrong on the UI side is
 * left as text in problem.
 */
#include "UiHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace uihost
{

Bundle::Bundle(const std::string& bundleDirectory) : world(lilv_world_new())
{
    // A bundle's URI has to end in a slash for the relative paths in it to resolve, so
    // "/tmp/a.lv2" becomes "/tmp/a.lv2/". The directory must not be empty, as back() needs a
    // character.
    const std::string path = bundleDirectory.back() == '/' ? bundleDirectory : bundleDirectory + "/";
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, path.c_str());
    lilv_world_load_specifications(world);
    lilv_world_load_plugin_classes(world);
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    // The map carries this object's address as its handle, so a Bundle must stay where it was
    // built.
    map = {this, mapUri};
}

Bundle::~Bundle()
{
    lilv_world_free(world);
}

// The result belongs to the world and must not be freed by the caller; it is null when the bundle
// has no such plug-in. The node serves the lookup only.
const LilvPlugin* Bundle::plugin(const std::string& uri) const
{
    LilvNode* node = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    return found;
}

// The id is the position plus one, because LV2 reserves 0 for "no URID". The first URI asked for
// gets 1, the next new one 2, and a repeated one gets its earlier number again.
LV2_URID Bundle::mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    auto& uris = static_cast<Bundle*>(handle)->uris;
    for (size_t i = 0; i < uris.size(); ++i)
        if (*uris[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    uris.push_back(std::make_unique<std::string>(uri));
    return static_cast<LV2_URID>(uris.size());
}

// Instance stays null when the plug-in is not found or refuses to start. A caller has to check
// that before run(), which uses it directly.
Plugin::Plugin(Bundle& bundle, const std::string& pluginUri)
    : uri(pluginUri), world(bundle.world), plugin(bundle.plugin(pluginUri))
{
    if (plugin == nullptr)
        return;

    const LV2_URID intType = bundle.map.map(bundle.map.handle, LV2_ATOM_PREFIX "Int");
    // The options point at the block length members instead of copying them, so those must live as
    // long as the instance. The zeroed entry ends the list.
    options = {{LV2_OPTIONS_INSTANCE, 0, bundle.map.map(bundle.map.handle, LV2_BUF_SIZE__minBlockLength), sizeof(int32_t),
                intType, &minBlock},
               {LV2_OPTIONS_INSTANCE, 0, bundle.map.map(bundle.map.handle, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
                intType, &maxBlock},
               {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    // Bounded block length carries no data; its presence in the list is the whole message.
    featureData = {{LV2_URID__map, &bundle.map},
                   {LV2_OPTIONS__options, options.data()},
                   {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
    // Pointers are taken only once featureData is complete, since adding to it later could move
    // its elements. The null ends the list for the plug-in.
    for (auto& feature : featureData)
        features.push_back(&feature);
    features.push_back(nullptr);

    instance = lilv_plugin_instantiate(plugin, 48000.0, features.data());
    if (instance == nullptr)
        return;

    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    // One slot for every port, audio included, so a port index from the UI can be used here
    // directly. The ports keep the addresses of these slots: resizing values after this point
    // would leave them dangling.
    values.assign(numPorts, 0.0f);
    std::vector<float> defaults(numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    LilvNode* controlClass = lilv_new_uri(bundle.world, LV2_CORE__ControlPort);
    // Likewise one buffer per port, a full block long; those of control ports stay unconnected.
    audio.assign(numPorts, std::vector<float>(block, 0.0f));
    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (lilv_port_is_a(plugin, port, controlClass))
        {
            values[i] = defaults[i];
            lilv_instance_connect_port(instance, i, &values[i]);
        }
        else
            lilv_instance_connect_port(instance, i, audio[i].data());
    }
    lilv_node_free(controlClass);
    // Activated last, when every port has somewhere to read or write.
    lilv_instance_activate(instance);
}

Plugin::~Plugin()
{
    if (instance == nullptr)
        return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

// Clears inputs and outputs alike, so each run hears one block of silence and leaves only its own
// output behind.
void Plugin::run()
{
    for (auto& channel : audio)
        std::fill(channel.begin(), channel.end(), 0.0f);
    lilv_instance_run(instance, block);
}

Ui::Ui(Plugin& pluginToShow, void* parent) : plugin(pluginToShow)
{
    LilvUIs* uis = lilv_plugin_get_uis(plugin.plugin);
    // With several UIs, the last one listed is taken.
    const LilvUI* found = nullptr;
    LILV_FOREACH (uis, i, uis)
        found = lilv_uis_get(uis, i);
    if (found == nullptr)
    {
        problem = "lilv finds no UI";
        lilv_uis_free(uis);
        return;
    }
    // Copied, because the original string goes with the UI collection, which is freed before the
    // descriptor search.
    const std::string uiUri = lilv_node_as_uri(lilv_ui_get_uri(found));
    uri = uiUri;
    LilvWorld* world = plugin.world;
    LilvNode* x11Class = lilv_new_uri(world, LV2_UI__X11UI);
    isX11 = lilv_ui_is_a(found, x11Class);
    lilv_node_free(x11Class);
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(found)), nullptr);
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(found)), nullptr);
    // RTLD_NOW makes an unresolved symbol fail here, where dlerror can name it, instead of at some
    // later call.
    library = dlopen(binary, RTLD_NOW | RTLD_LOCAL);
    const std::string bundlePath = bundle;
    lilv_free(binary);
    lilv_free(bundle);
    lilv_uis_free(uis);
    if (library == nullptr)
    {
        problem = std::string("dlopen: ") + dlerror();
        return;
    }

    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    // Asks for descriptors by rising index until one has the URI or the library returns null. A
    // library without the entry function skips the loop and ends in the same error.
    for (uint32_t i = 0; entry != nullptr && (descriptor = entry(i)) != nullptr; ++i)
        if (uiUri == descriptor->URI)
            break;
    if (descriptor == nullptr)
    {
        problem = "the binary has no descriptor for " + uiUri;
        return;
    }

    // The feature structs last only for this constructor, but the resize and touch data they point
    // to are members, so the UI can go on calling them.
    const LV2_Feature parentFeature{LV2_UI__parent, parent};
    const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, plugin.handle()};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    const LV2_Feature* features[] = {&parentFeature, &instanceFeature, &resizeFeature, &touchFeature, &idleFeature,
                                     nullptr};
    LV2UI_Widget widget = nullptr;
    handle = descriptor->instantiate(descriptor, plugin.uri.c_str(), bundlePath.c_str(), onWrite, this, &widget,
                                     features);
    // A handle without a widget counts as a failure too, yet the handle is kept so that the
    // destructor cleans it up.
    if (handle == nullptr || widget == nullptr)
    {
        problem = "instantiate gave no UI";
        return;
    }
    if (descriptor->extension_data != nullptr)
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    if (idleInterface == nullptr)
        problem = "the UI has no idle interface";
}

// Cleanup runs code inside the library, so it has to come before dlclose.
Ui::~Ui()
{
    if (handle != nullptr)
        descriptor->cleanup(handle);
    if (library != nullptr)
        dlclose(library);
}

void Ui::idle()
{
    if (handle != nullptr && idleInterface != nullptr)
        idleInterface->idle(handle);
}

// Protocol 0 means a plain float for a control port. Anything else is noted in problem and neither
// logged nor stored. The port is checked against values first: with 12 ports, 11 is the last
// accepted.
void Ui::onWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    auto& self = *static_cast<Ui*>(controller);
    if (size != sizeof(float) || protocol != 0 || port >= self.plugin.values.size())
    {
        self.problem = "a write that is not one float to a port";
        return;
    }
    const float value = *static_cast<const float*>(buffer);
    self.events.push_back({HostEvent::write, port, value});
    self.plugin.values[port] = value;
}

// Only records the wish; no window is resized, and 0 tells the UI that the request succeeded.
int Ui::onResize(LV2UI_Feature_Handle handle, int width, int height)
{
    auto& self = *static_cast<Ui*>(handle);
    self.requestedWidth = width;
    self.requestedHeight = height;
    return 0;
}

// Grabs and releases go into the same list as the writes, which keeps the order that
// expectRisingDrag checks. They have no value of their own, so 0 fills the field.
void Ui::onTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
{
    static_cast<Ui*>(handle)->events.push_back({grabbed ? HostEvent::grab : HostEvent::release, port, 0.0f});
}

} // namespace uihost
