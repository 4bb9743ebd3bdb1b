// The bundle as lilv reads it: three plug-ins, one per channel configuration, whose
// control ports describe the processor's parameters exactly as the VST 2 binary shows
// them, and the programs of the bank as presets.
#include "Comparison.h"
#include "Descriptor.h"
#include "LilvHost.h"

#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <map>
#include <set>

namespace vektest::lv2
{
namespace
{

/** A node's value as a string, freed. */
std::string text(LilvNode* node)
{
    // The string lilv returns belongs to the node, so it is copied before the node is freed. A
    // null node gives an empty string, which then fails the caller's comparison instead of
    // crashing.
    std::string s = node != nullptr ? lilv_node_as_string(node) : "";
    lilv_node_free(node);
    return s;
}

// lilv takes the property as a node, which is made for this one question and released before the
// answer is returned.
bool hasProperty(const LilvPlugin* plugin, const LilvPort* port, const char* property)
{
    LilvNode* p = World::get().uri(property);
    const bool has = lilv_port_has_property(plugin, port, p);
    lilv_node_free(p);
    return has;
}

TEST(Lv2Bundle, DescribesEachConfiguration)
{
    // Runs parallel to configurationCases, whose size drives the loop: a new configuration needs
    // its name here, at the same position.
    const char* names[] = {"Vek 1.1 Mono", "Vek 1.1 Stereo", "Vek 1.1 Mono to Stereo"};
    auto& w = World::get();
    for (size_t k = 0; k < std::size(configurationCases); ++k)
    {
        const auto& c = configurationCases[k];
        SCOPED_TRACE(c.uri);
        const LilvPlugin* plugin = w.plugin(c.uri);
        ASSERT_NE(plugin, nullptr);
        // lilv hands over a new node for the name and the author, so text() may free them
        // directly.
        EXPECT_EQ(text(lilv_plugin_get_name(plugin)), names[k]);
        EXPECT_EQ(text(lilv_plugin_get_author_name(plugin)), "Pellivox");
        EXPECT_TRUE(lilv_plugin_verify(plugin));

        LilvNode* audioClass = w.uri(LV2_CORE__AudioPort);
        LilvNode* inputClass = w.uri(LV2_CORE__InputPort);
        LilvNode* outputClass = w.uri(LV2_CORE__OutputPort);
        // Counts the ports that are in both classes at once. The null ends lilv's variable
        // argument list and must stay last.
        EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, audioClass, inputClass, nullptr), static_cast<uint32_t>(c.inputs));
        EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, audioClass, outputClass, nullptr), static_cast<uint32_t>(c.outputs));

        ASSERT_TRUE(lilv_plugin_has_latency(plugin));
        const LilvPort* latency = lilv_plugin_get_port_by_index(plugin, lilv_plugin_get_latency_port_index(plugin));
        // Unlike the name, the symbol is still owned by the plug-in's description. It is
        // duplicated because text() frees what it gets; without the copy lilv would later free it
        // a second time.
        EXPECT_EQ(text(lilv_node_duplicate(lilv_port_get_symbol(plugin, latency))), "latency");

        LilvNode* enabled = w.uri(LV2_CORE_PREFIX "enabled");
        // The port is found by its designation, as a host would look for it, and not by its symbol
        // or index.
        const LilvPort* bypass = lilv_plugin_get_port_by_designation(plugin, inputClass, enabled);
        ASSERT_NE(bypass, nullptr) << "the host's bypass";
        EXPECT_TRUE(hasProperty(plugin, bypass, LV2_CORE__toggled));

        LilvNode* hardRt = w.uri(LV2_CORE__hardRTCapable);
        LilvNode* state = w.uri(LV2_STATE__interface);
        EXPECT_TRUE(lilv_plugin_has_feature(plugin, hardRt));
        EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, state));
        LilvNodes* required = lilv_plugin_get_required_features(plugin);
        EXPECT_EQ(lilv_nodes_size(required), 0u) << "loads in hosts that give no features";
        lilv_nodes_free(required);
        for (auto* node : {audioClass, inputClass, outputClass, enabled, hardRt, state})
            lilv_node_free(node);

        // Latency is an output port, so it holds a meaningful value only after a run. One render
        // comes first, and the port must then report exactly 15 samples.
        Instance instance(c.uri, rate);
        ASSERT_TRUE(instance.valid());
        instance.render(input(c.inputs), blockSize);
        EXPECT_EQ(instance.get("latency"), 15.0f);
    }
}

TEST(Lv2Bundle, ControlPortsAreTheProcessorsParameters)
{
    // Which generic control a host should show for each parameter.
    enum Kind { Continuous, Toggle, Choice };
    // Indexed by parameter, and the source of every property expected below: a Toggle is toggled
    // and integer, a Choice is enumeration and integer, a Continuous port has none of the three.
    const Kind kinds[] = {Toggle, Continuous, Continuous, Continuous, Continuous, Choice, Choice, Choice};

    auto vst2 = loadVst2();
    ASSERT_NE(vst2, nullptr);
    auto& w = World::get();
    for (const auto& c : configurationCases)
    {
        SCOPED_TRACE(c.uri);
        const LilvPlugin* plugin = w.plugin(c.uri);
        ASSERT_NE(plugin, nullptr);
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(testing::Message() << "parameter " << i);
            // The same index serves the port and the parameter, so the eight controls must be the
            // first eight ports, in the processor's order.
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(i));
            ASSERT_NE(port, nullptr);
            auto* parameter = vst2->getParameters()[i];
            EXPECT_EQ(text(lilv_node_duplicate(lilv_port_get_symbol(plugin, port))), symbols[i]);
            EXPECT_EQ(text(lilv_port_get_name(plugin, port)), vekhost::parameterTexts(*vst2, i).name.toStdString());

            // lilv gives three new nodes that the caller must free. A bound the port does not
            // state comes back null, hence the check before they are read.
            LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
            lilv_port_get_range(plugin, port, &def, &min, &max);
            ASSERT_TRUE(def != nullptr && min != nullptr && max != nullptr);
            EXPECT_EQ(lilv_node_as_float(min), 0.0f);
            EXPECT_EQ(lilv_node_as_float(max), 1.0f);
            // An exact comparison, which holds only while the shared VST 2 instance still has its
            // initial values. That is why the switch test below puts back what it changes.
            EXPECT_EQ(lilv_node_as_float(def), parameter->getValue()) << "a fresh instance's value";
            for (auto* node : {def, min, max})
                lilv_node_free(node);

            EXPECT_EQ(hasProperty(plugin, port, LV2_CORE__toggled), kinds[i] == Toggle);
            EXPECT_EQ(hasProperty(plugin, port, LV2_CORE__enumeration), kinds[i] == Choice);
            EXPECT_EQ(hasProperty(plugin, port, LV2_CORE__integer), kinds[i] != Continuous);

            // Switch states carry the texts the plug-in shows for them.
            std::set<std::pair<float, std::string>> points, expected;
            // Collected into sets, so the order in which lilv lists the points does not matter.
            LilvScalePoints* scalePoints = lilv_port_get_scale_points(plugin, port);
            LILV_FOREACH (scale_points, it, scalePoints)
            {
                const LilvScalePoint* p = lilv_scale_points_get(scalePoints, it);
                points.insert({lilv_node_as_float(lilv_scale_point_get_value(p)),
                               lilv_node_as_string(lilv_scale_point_get_label(p))});
            }
            lilv_scale_points_free(scalePoints);
            // For a continuous port the expected set stays empty, so a scale point found on one is
            // a failure.
            if (kinds[i] != Continuous)
            {
                // One VST 2 instance serves all configurations. Left at 1, a switch that starts at
                // 0 would fail the default check in the next configuration.
                const float before = parameter->getValue();
                // The VST 2 is moved to each end and asked for its text, giving pairs such as 0
                // with one label and 1 with another. The label is trimmed, so padding in it does
                // not count as a difference.
                for (float state : {0.0f, 1.0f})
                {
                    vekhost::setParameter(*vst2, i, state);
                    expected.insert({state, vekhost::parameterTexts(*vst2, i).label.trim().toStdString()});
                }
                vekhost::setParameter(*vst2, i, before);
            }
            EXPECT_EQ(points, expected);
        }
    }
}

// Matches presets to programs by label, then applies each preset to a fresh instance and compares
// all eight ports with the VST 2 on that program.
TEST(Lv2Bundle, PresetsAreTheBanksProgramsWithTheirValues)
{
    auto vst2 = loadVst2();
    ASSERT_NE(vst2, nullptr);
    auto& w = World::get();
    for (const auto& c : configurationCases)
    {
        SCOPED_TRACE(c.uri);
        const LilvPlugin* plugin = w.plugin(c.uri);
        ASSERT_NE(plugin, nullptr);
        LilvNode* presetClass = w.uri(LV2_PRESETS__Preset);
        LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
        lilv_node_free(presetClass);

        // Two presets with one label would share an entry, so the size check after the loop
        // catches a duplicate as well as a missing preset.
        std::map<std::string, std::string> byName;
        LILV_FOREACH (nodes, it, presets)
        {
            const LilvNode* preset = lilv_nodes_get(presets, it);
            // The preset's own data must be loaded before its label is asked for; until then lilv
            // may know little more than its URI.
            lilv_world_load_resource(w.world, preset);
            LilvNode* label = w.uri("http://www.w3.org/2000/01/rdf-schema#label");
            // The URI is copied into the map, since the preset nodes go when the collection is
            // freed after the loop.
            byName[text(lilv_world_get(w.world, preset, label, nullptr))] = lilv_node_as_uri(preset);
            lilv_node_free(label);
        }
        lilv_nodes_free(presets);
        ASSERT_EQ(byName.size(), 4u);

        for (int p = 0; p < 4; ++p)
        {
            const auto name = vst2->getProgramName(p).toStdString();
            SCOPED_TRACE(name);
            ASSERT_EQ(byName.count(name), 1u) << "a preset named as the program";
            // A new instance for each preset: a value the preset fails to set shows as the
            // default, not as a leftover of the preset before.
            Instance instance(c.uri, rate);
            ASSERT_TRUE(instance.applyPreset(byName[name].c_str()));
            vst2->setCurrentProgram(p);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(instance.get(symbols[i]), vst2->getParameters()[i]->getValue()) << symbols[i];
        }
        vst2->setCurrentProgram(0);
    }
}

} // namespace
} // namespace vektest::lv2
