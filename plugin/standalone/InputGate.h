#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** When the standalone app's input goes live, and what the window says of its devices.

    The framework's holder mutes the input until it is unmuted (the "Feedback Loop"
    switch of the audio settings, remembered between runs), against the howl of a
    microphone that hears its own speakers. A guitar through an interface cannot howl
    that way, so the input goes live as soon as the user chooses an input and an output
    device in the settings; the devices the app opens by itself at start do not count.
    The switch stays, to mute again.

    Without an open device the window's title says so; the Options menu of the title
    bar opens the audio settings. */
class InputGate final : private juce::ChangeListener
{
public:
    /** showStatus receives the text for the window title, empty when all is well. */
    InputGate(juce::AudioDeviceManager& devices, juce::Value& muteInput,
              std::function<void(const juce::String&)> showStatus);
    ~InputGate() override;

    /** The title's text for a device setup: empty when a device is open. */
    static juce::String statusFor(const juce::AudioDeviceManager& devices);

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    juce::AudioDeviceManager& devices;
    juce::Value& muteInput;
    std::function<void(const juce::String&)> showStatus;
    juce::String inputName, outputName;

    JUCE_DECLARE_NON_COPYABLE(InputGate)
};
