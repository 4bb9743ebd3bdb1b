#pragma once

#include "plugin/Processor.h"
#include "plugin/lv2/Lv2Ports.h"

#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>

namespace vek::lv2
{

/** What the host gave at instantiation, read once. */
struct HostSettings
{
    double sampleRate = 0.0;
    /** The longest run the instance processes in one piece: the host's bufsz maximum (or
        nominal) block length when it gives one, limited to largestBlock. */
    int maxBlock = 0;
    /** The state's key and the type of its value, mapped by the host. */
    LV2_URID stateKey = 0;
    LV2_URID chunkType = 0;
};

/** The framework's block size when a host declares none; longer runs are processed in
    pieces of this length. */
constexpr int defaultBlock = 1024;
constexpr int largestBlock = 1 << 16;

/** One instance of a Vek LV2 plug-in. The LV2_Handle the host holds points to it, so a UI
    given instance access (the host's LV2_Handle) reaches the processor through
    processor(), as an editor does in the other formats.

    Threads, as LV2 classes them: the constructor, activate and the state calls run on the
    host's configuring thread and never during run; run() is the audio thread and
    allocates nothing, takes no lock and makes no system call. */
class Instance
{
public:
    Instance(const Configuration& configuration, const HostSettings& settings);
    ~Instance();

    Processor& processor() noexcept { return *plugin; }
    const Configuration& configuration() const noexcept { return config; }
    const HostSettings& hostSettings() const noexcept { return settings; }

    void connect(uint32_t port, void* data) noexcept;

    /** Prepares for the host's rate and clears the circuit and dry delay, so a
        re-activated instance starts from rest. */
    void activate();

    /** Reads every control port, applies those that changed, processes the audio ports
        and reports the latency. */
    void run(uint32_t frames) noexcept;

    /** After the processor took a state: the ports' values as applied are the processor's
        own, so a port the host does not change leaves the state's value in place. */
    void adoptProcessorValues() noexcept;

private:
    void applyControls() noexcept;
    void processPiece(uint32_t start, int frames) noexcept;

    /** The framework, initialised while the instance lives. Unlike the framework's own
        LV2 wrapper, no message thread: the processor needs no message loop, and one opens
        an X connection, which a DSP instance in a headless host must not need. The UI
        brings its own loop, driven by the host's idle calls. */
    juce::ScopedJuceInitialiser_GUI framework;

    const Configuration& config;
    const HostSettings settings;
    std::unique_ptr<Processor> plugin;

    std::array<const float*, numParameterPorts> controls{};
    const float* enabled = nullptr;
    float* latency = nullptr;
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};

    /** The value last applied from each parameter port; NaN until the first run. */
    std::array<float, numParameterPorts> applied{};
    bool bypassed = false;

    juce::AudioBuffer<float> scratch; // outputs' channels, maxBlock frames
    juce::MidiBuffer noMidi;
};

} // namespace vek::lv2
