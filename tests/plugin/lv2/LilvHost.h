#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/** The built bundle loaded by lilv as an LV2 host loads it, with the features real hosts
    give: URID map and unmap, options with the block lengths, and bounded block length. */
namespace vektest::lv2
{

/** One lilv world with the bundle of this build loaded, shared by the whole run. */
class World
{
public:
    static World& get();

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin(const std::string& uri) const;
    LilvNode* uri(const char* text) const { return lilv_new_uri(world, text); }

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid);

    LV2_URID_Map mapFeature{};
    LV2_URID_Unmap unmapFeature{};

private:
    World();
    std::mutex lock;
    std::vector<std::unique_ptr<std::string>> uris;
};

/** The host's features for one instance: maxBlock is both the declared maximum and the
    nominal block; a maxBlock of 0 declares no block length at all. */
class Features
{
public:
    explicit Features(int maxBlock, bool withMap = true);
    const LV2_Feature* const* get() const { return list.data(); }

private:
    int32_t minBlock = 1, block;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapF, unmapF, optionsF, boundedF;
    std::vector<const LV2_Feature*> list;
};

/** An instance with its control ports at the plug-in's defaults and its audio ports
    connected for each call. */
class Instance
{
public:
    /** withMap false gives the instance no features at all. */
    Instance(const std::string& uri, double rate, int maxBlock = 4096, bool activate = true, bool withMap = true);
    ~Instance();

    bool valid() const { return instance != nullptr; }
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    uint32_t numInputs = 0, numOutputs = 0;
    std::vector<float> controls; // one value per port index; audio ports unused

    /** Sets a control port by symbol; false when there is none. */
    bool set(const char* symbol, float value);
    float get(const char* symbol) const;
    uint32_t indexOf(const char* symbol) const;

    /** Runs input through in blocks of blockSize, as a host's audio thread would. */
    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input, int blockSize);

    /** Applies a preset (its port values) by URI. */
    bool applyPreset(const char* presetUri);

    /** The whole state as lilv saves it, and restored into this instance. */
    LilvState* save();
    void restore(const LilvState* state);

    /** The state extension, for calls lilv would never make. */
    const LV2_State_Interface* stateInterface() const;

    /** The audio ports' indices, inputs and outputs in order. */
    std::vector<uint32_t> audioIn, audioOut;

private:
    Features features;
};

} // namespace vektest::lv2
