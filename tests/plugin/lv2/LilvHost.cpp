/*
 * Loads the built bundle into one lilv world shared by the run, and hosts instances of its
 * plug-ins. An Instance finds its plug-in by URI, reads the port defaults and instantiates it with
 * the list that Features builds. Control values live in one vector that the ports point into, so
 * direct sets, presets, saving and restoring all meet there; render gives the audio ports their
 * buffers. An unknown URI or a failed instantiation leaves the Instance empty, so valid() comes
 * before other calls.
 */
#include "LilvHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>

#include <cstring>
#include <stdexcept>

namespace vektest::lv2
{

World& World::get()
{
    static World instance;
    return instance;
}

World::World()
{
    world = lilv_world_new();
    mapFeature = {this, [](LV2_URID_Map_Handle h, const char* u) { return static_cast<World*>(h)->map(u); }};
    unmapFeature = {this, [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<World*>(h)->unmap(id); }};
    lilv_world_load_plugin_classes(world);
    // lilv takes a bundle as a directory URI, which has to end in a slash.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, VEK_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
}

// Null when the world holds no plug-in of that URI. The result belongs to the world, so only the
// lookup node is freed here.
const LilvPlugin* World::plugin(const std::string& text) const
{
    LilvNode* node = lilv_new_uri(world, text.c_str());
    const LilvPlugin* p = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    return p;
}

// An id is the string's position plus one, because LV2 reserves 0 for "no URID": the first string
// mapped gets 1, and mapping it again gives 1 again.
LV2_URID World::map(const char* text)
{
    const std::lock_guard<std::mutex> held(lock);
    for (size_t i = 0; i < uris.size(); ++i)
        if (*uris[i] == text)
            return static_cast<LV2_URID>(i + 1);
    // Each string has its own allocation, so pointers handed out by unmap stay valid when the
    // vector grows.
    uris.push_back(std::make_unique<std::string>(text));
    return static_cast<LV2_URID>(uris.size());
}

const char* World::unmap(LV2_URID urid)
{
    const std::lock_guard<std::mutex> held(lock);
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

// The options point at minBlock and block, and the list at the feature members, so the object must
// stay where it was built. With maxBlock 256 the plug-in is told a minimum of 1 and a maximum and
// nominal length of 256.
Features::Features(int maxBlock, bool withMap) : block(maxBlock)
{
    auto& w = World::get();
    const LV2_URID intType = w.map(LV2_ATOM__Int);
    if (maxBlock > 0)
        for (const char* key : {LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__maxBlockLength,
                                LV2_BUF_SIZE__nominalBlockLength})
            options.push_back({LV2_OPTIONS_INSTANCE, 0, w.map(key), sizeof(int32_t), intType,
                               std::strcmp(key, LV2_BUF_SIZE__minBlockLength) == 0 ? &minBlock : &block});
    // A zero key with a null value ends the option array. It goes in before options.data() is
    // taken below, as a later push_back could move the array.
    options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    mapF = {LV2_URID__map, &w.mapFeature};
    unmapF = {LV2_URID__unmap, &w.unmapFeature};
    optionsF = {LV2_OPTIONS__options, options.data()};
    boundedF = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    if (withMap)
        list = {&mapF, &unmapF, &optionsF};
    if (maxBlock > 0)
        list.push_back(&boundedF);
    list.push_back(nullptr);
}

Instance::Instance(const std::string& uri, double rate, int maxBlock, bool activate, bool withMap)
    : features(withMap ? maxBlock : 0, withMap)
{
    auto& w = World::get();
    plugin = w.plugin(uri);
    if (plugin == nullptr)
        return;
    const uint32_t n = lilv_plugin_get_num_ports(plugin);
    controls.assign(n, 0.0f);
    std::vector<float> defaults(n, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());

    LilvNode* audio = w.uri(LV2_CORE__AudioPort);
    LilvNode* input = w.uri(LV2_CORE__InputPort);
    for (uint32_t i = 0; i < n; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        // Audio indices are kept in port order, so channel c of a buffer is the c-th audio port of
        // its direction. lilv gives NaN for a port without a default, which becomes 0 here.
        if (lilv_port_is_a(plugin, port, audio))
            (lilv_port_is_a(plugin, port, input) ? audioIn : audioOut).push_back(i);
        else
            controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
    }
    lilv_node_free(audio);
    lilv_node_free(input);
    numInputs = static_cast<uint32_t>(audioIn.size());
    numOutputs = static_cast<uint32_t>(audioOut.size());

    instance = lilv_plugin_instantiate(plugin, rate, features.get());
    if (instance == nullptr)
        return;
    // From here on controls must not be resized, or the ports would point at freed memory. Audio
    // ports get a placeholder float that render replaces before the first run.
    for (uint32_t i = 0; i < n; ++i)
        lilv_instance_connect_port(instance, i, &controls[i]);
    if (activate)
        lilv_instance_activate(instance);
}

Instance::~Instance()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

// Throws for a symbol the plug-in lacks, so set and get never index controls with a made-up port.
uint32_t Instance::indexOf(const char* symbol) const
{
    LilvNode* s = lilv_new_string(World::get().world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, s);
    lilv_node_free(s);
    if (port == nullptr)
        throw std::invalid_argument(symbol);
    return lilv_port_get_index(plugin, port);
}

bool Instance::set(const char* symbol, float value)
{
    controls[indexOf(symbol)] = value;
    return true;
}

float Instance::get(const char* symbol) const
{
    return controls[indexOf(symbol)];
}

// Needs a positive blockSize, no larger than the declared maximum, and an input with at least
// numInputs channels.
juce::AudioBuffer<float> Instance::render(const juce::AudioBuffer<float>& input, int blockSize)
{
    const int length = input.getNumSamples();
    juce::AudioBuffer<float> in(static_cast<int>(numInputs), blockSize), out(static_cast<int>(numOutputs), blockSize);
    juce::AudioBuffer<float> result(static_cast<int>(numOutputs), length);
    for (uint32_t c = 0; c < numInputs; ++c)
        lilv_instance_connect_port(instance, audioIn[c], in.getWritePointer(static_cast<int>(c)));
    for (uint32_t c = 0; c < numOutputs; ++c)
        lilv_instance_connect_port(instance, audioOut[c], out.getWritePointer(static_cast<int>(c)));
    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be short: 48000 samples in blocks of 256 make 187 full blocks and one
        // of 128.
        const int n = std::min(blockSize, length - start);
        for (uint32_t c = 0; c < numInputs; ++c)
            in.copyFrom(static_cast<int>(c), 0, input, static_cast<int>(c), start, n);
        lilv_instance_run(instance, static_cast<uint32_t>(n));
        for (uint32_t c = 0; c < numOutputs; ++c)
            result.copyFrom(static_cast<int>(c), start, out, static_cast<int>(c), 0, n);
    }
    return result;
}

namespace
{
// lilv calls this for each port value in a state. Values that are not a single float are ignored.
void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto* self = static_cast<Instance*>(user);
    if (type == World::get().map(LV2_ATOM__Float) && size == sizeof(float))
        self->set(symbol, *static_cast<const float*>(value));
}

// The counterpart for saving: lilv reads the value straight from controls, with its size and type
// beside it.
const void* getPortValue(const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* self = static_cast<Instance*>(user);
    const uint32_t index = self->indexOf(symbol);
    *size = sizeof(float);
    *type = World::get().map(LV2_ATOM__Float);
    return &self->controls[index];
}
} // namespace

bool Instance::applyPreset(const char* presetUri)
{
    auto& w = World::get();
    LilvNode* preset = w.uri(presetUri);
    // Loading a bundle reads only its manifest; the preset's own data has to be loaded before a
    // state can be made from it.
    lilv_world_load_resource(w.world, preset);
    LilvState* state = lilv_state_new_from_world(w.world, &w.mapFeature, preset);
    lilv_node_free(preset);
    if (state == nullptr)
        return false;
    lilv_state_restore(state, instance, setPortValue, this, 0, nullptr);
    lilv_state_free(state);
    return true;
}

// The caller owns the result and frees it with lilv_state_free. The four nulls after the map are
// directories for files, none of which are used.
LilvState* Instance::save()
{
    auto& w = World::get();
    return lilv_state_new_from_instance(plugin, instance, &w.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                        getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

void Instance::restore(const LilvState* state)
{
    lilv_state_restore(state, instance, setPortValue, this, 0, nullptr);
}

const LV2_State_Interface* Instance::stateInterface() const
{
    return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

} // namespace vektest::lv2
