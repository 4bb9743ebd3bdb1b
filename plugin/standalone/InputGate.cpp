/*
 * Remembers the last seen device names and compares them at each change notification, so that only
 * a changed name with a device open lifts the mute. The status text is refreshed every time.
 */
#include "plugin/standalone/InputGate.h"

InputGate::InputGate(juce::AudioDeviceManager& deviceManager, juce::Value& mute,
                     std::function<void(const juce::String&)> status)
    : devices(deviceManager), muteInput(mute), showStatus(std::move(status))
{
    // Names are read before listening starts, so devices already open here count as known and do
    // not unmute.
    const auto setup = devices.getAudioDeviceSetup();
    inputName = setup.inputDeviceName;
    outputName = setup.outputDeviceName;
    devices.addChangeListener(this);
    showStatus(statusFor(devices));
}

InputGate::~InputGate()
{
    devices.removeChangeListener(this);
}

juce::String InputGate::statusFor(const juce::AudioDeviceManager& deviceManager)
{
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        return {};
    return "no audio device";
}

void InputGate::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const auto setup = devices.getAudioDeviceSetup();
    const bool chosen = setup.inputDeviceName != inputName || setup.outputDeviceName != outputName;
    inputName = setup.inputDeviceName;
    outputName = setup.outputDeviceName;
    // A change of sample rate alone leaves both names equal, so a mute set by the user survives
    // it.
    if (chosen && inputName.isNotEmpty() && outputName.isNotEmpty() && devices.getCurrentAudioDevice() != nullptr)
        muteInput.setValue(false);
    showStatus(statusFor(devices));
}
