// The UI tests open real windows: a private X server comes up before the framework opens
// its display. The framework is then set up for the whole run as the plug-in instance sets
// it up in a host: initialised, with its background message thread, which a UI stops while
// it is open and which starts again when the UI closes.
// gtest comes before the X headers, whose None macro would meet its own None.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11Session.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <memory>

std::string displayUnavailable;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no server.
    const auto display = testing::GTEST_FLAG(list_tests) ? nullptr : std::make_unique<x11::PrivateDisplay>(1024, 640);
    displayUnavailable = display != nullptr ? display->unavailable() : "listing only";
    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::SharedResourcePointer<juce::MessageThread> messageThread;
    return RUN_ALL_TESTS();
}
