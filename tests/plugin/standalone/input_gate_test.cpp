// When the standalone app's input goes live: a device manager over a device type of
// our own, whose one input and one output device open without hardware.
#include "plugin/standalone/InputGate.h"

#include <gtest/gtest.h>

namespace
{

// Opens without hardware: open() keeps only the buffer size it is given, ignores the channel sets
// and the rate, and returns an empty string, which JUCE takes as success.
class FakeDevice final : public juce::AudioIODevice
{
public:
    explicit FakeDevice(const juce::String& name) : juce::AudioIODevice(name, "Fake") {}
    juce::StringArray getOutputChannelNames() override { return {"L", "R"}; }
    juce::StringArray getInputChannelNames() override { return {"Guitar"}; }
    juce::Array<double> getAvailableSampleRates() override { return {48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {128, 256}; }
    int getDefaultBufferSize() override { return 256; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int size) override
    {
        bufferSize = size;
        isOpenNow = true;
        return {};
    }
    void close() override { isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start(juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    // The number is a bit mask of channels: 3 is binary 11, so both "L" and "R" are active, and
    // the 1 below stands for the single "Guitar" input.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 1; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int bufferSize = 256;
    bool isOpenNow = false, playing = false;
};

class FakeType final : public juce::AudioIODeviceType
{
public:
    FakeType() : juce::AudioIODeviceType("Fake") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return {wantInputNames ? "Fake In" : "Fake Out"};
    }
    int getDefaultDeviceIndex(bool) const override { return -1; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return device == nullptr ? -1 : getDeviceNames(asInput).indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& output, const juce::String& input) override
    {
        // The caller owns the new device. One device serves both directions and takes the output's
        // name if there is one, so "Fake In" with "Fake Out" gives a device called "Fake Out".
        return new FakeDevice(output.isNotEmpty() ? output : input);
    }
};

struct Gate : testing::Test
{
    Gate()
    {
        devices.addAudioDeviceType(std::make_unique<FakeType>());
        devices.setCurrentAudioDeviceType("Fake", true);
        choose("", ""); // as on a machine without devices
        gate = std::make_unique<InputGate>(devices, mute, [this](const juce::String& s) { status = s; });
    }

    void choose(const juce::String& input, const juce::String& output, int bufferSize = 256)
    {
        // Starting from the current setup keeps the fields that are not set here, such as the
        // sample rate.
        auto setup = devices.getAudioDeviceSetup();
        setup.inputDeviceName = input;
        setup.outputDeviceName = output;
        setup.bufferSize = bufferSize;
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        devices.setAudioDeviceSetup(setup, true);
        // The manager announces changes asynchronously. Delivering the pending one here lets a
        // test check status and mute right after choose(), without a running message loop.
        devices.dispatchPendingMessages();
    }

    juce::AudioDeviceManager devices;
    juce::Value mute{true};
    juce::String status;
    // Declared last and so destroyed first, while the manager, the value and the string that it
    // was given still exist.
    std::unique_ptr<InputGate> gate;
};

TEST_F(Gate, SaysSoWithoutADevice)
{
    EXPECT_EQ(status, "no audio device");
    EXPECT_TRUE(static_cast<bool>(mute.getValue()));
}

TEST_F(Gate, InputGoesLiveOnceBothDevicesAreChosen)
{
    choose("", "Fake Out");
    EXPECT_EQ(status, "");
    EXPECT_TRUE(static_cast<bool>(mute.getValue())) << "an output alone is no choice of input";
    choose("Fake In", "Fake Out");
    EXPECT_FALSE(static_cast<bool>(mute.getValue()));

    // Muted again by the user, it stays muted through changes that choose no device.
    mute = true;
    // Both names stay the same and only the buffer size goes from 256 to 128, so the manager has a
    // change to report that is no choice of device.
    choose("Fake In", "Fake Out", 128);
    EXPECT_TRUE(static_cast<bool>(mute.getValue()));

    choose("", "");
    EXPECT_EQ(status, "no audio device");
}

TEST_F(Gate, DevicesOpenedAtStartAreNoChoice)
{
    choose("Fake In", "Fake Out");
    mute = true;
    // The new gate is built while both devices are already open, as at a start with remembered
    // devices. Mute is set again before this because the first gate has just cleared it.
    gate = std::make_unique<InputGate>(devices, mute, [this](const juce::String& s) { status = s; });
    EXPECT_EQ(status, "");
    choose("Fake In", "Fake Out", 128);
    EXPECT_TRUE(static_cast<bool>(mute.getValue()));
}

} // namespace
