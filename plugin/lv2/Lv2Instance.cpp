#include "plugin/lv2/Lv2Instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vek::lv2
{

Instance::Instance(const Configuration& configuration, const HostSettings& hostSettings)
    : config(configuration), settings(hostSettings), plugin(std::make_unique<Processor>())
{
    applied.fill(std::numeric_limits<float>::quiet_NaN());
    scratch.setSize(config.outputs, settings.maxBlock);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(config.inputs));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(config.outputs));
    plugin->setBusesLayout(layout);
    // Prepared from the start, so a run before activate (which hosts must not make) is
    // processed all the same.
    activate();
}

Instance::~Instance() = default;

void Instance::connect(uint32_t port, void* data) noexcept
{
    if (port < numParameterPorts)
        controls[port] = static_cast<const float*>(data);
    else if (port == enabledPort)
        enabled = static_cast<const float*>(data);
    else if (port == latencyPort)
        latency = static_cast<float*>(data);
    else if (port < firstOutputPort(config))
        inputs[port - firstAudioPort] = static_cast<const float*>(data);
    else if (port < numPorts(config))
        outputs[port - firstOutputPort(config)] = static_cast<float*>(data);
}

void Instance::activate()
{
    plugin->setRateAndBufferSizeDetails(settings.sampleRate, settings.maxBlock);
    plugin->prepareToPlay(settings.sampleRate, settings.maxBlock);
    plugin->reset();
}

void Instance::adoptProcessorValues() noexcept
{
    for (uint32_t i = 0; i < numParameterPorts; ++i)
        applied[i] = plugin->params[i]->getValue();
}

void Instance::applyControls() noexcept
{
    for (uint32_t i = 0; i < numParameterPorts; ++i)
    {
        if (controls[i] == nullptr)
            continue;
        const float value = *controls[i];
        if (std::isnan(value))
            continue; // the last value stays
        const float limited = std::clamp(value, controlMinimum, controlMaximum);
        if (limited == applied[i])
            continue;
        applied[i] = limited;
        plugin->params[i]->setValue(limited);
    }
    if (enabled != nullptr && !std::isnan(*enabled))
        bypassed = !(*enabled > 0.0f);
}

void Instance::run(uint32_t frames) noexcept
{
    applyControls();
    if (latency != nullptr)
        *latency = static_cast<float>(Processor::latencySamples);

    for (uint32_t start = 0; start < frames;)
    {
        const auto piece = static_cast<int>(std::min<uint32_t>(frames - start, static_cast<uint32_t>(settings.maxBlock)));
        processPiece(start, piece);
        start += static_cast<uint32_t>(piece);
    }
}

void Instance::processPiece(uint32_t start, int frames) noexcept
{
    // The host's buffers go through scratch: every input of the piece is read before any
    // output is written, so in-place and crossed buffers are safe, and an unconnected port
    // reads as silence or is left alone.
    const auto bytes = sizeof(float) * static_cast<size_t>(frames);
    for (int c = 0; c < config.outputs; ++c)
    {
        float* own = scratch.getWritePointer(c);
        const float* in = c < config.inputs ? inputs[static_cast<size_t>(c)] : nullptr;
        if (in != nullptr)
            std::memcpy(own, in + start, bytes);
        else
            std::fill_n(own, frames, 0.0f);
    }

    // A view of the scratch channels; the buffer's own channel table holds them.
    juce::AudioBuffer<float> block(scratch.getArrayOfWritePointers(), config.outputs, frames);
    if (bypassed)
        plugin->processBlockBypassed(block, noMidi);
    else
        plugin->processBlock(block, noMidi);

    for (int c = 0; c < config.outputs; ++c)
        if (float* out = outputs[static_cast<size_t>(c)]; out != nullptr)
            std::memcpy(out + start, scratch.getReadPointer(c), bytes);
}

} // namespace vek::lv2
