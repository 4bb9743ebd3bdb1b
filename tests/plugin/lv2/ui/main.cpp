// The UI tests open real windows: a private X server comes up before the framework opens
// its display. The framework is then initialised for the whole run, as a plug-in instance
// initialises it in a host, with no message thread: the UI's idle calls drive it.
#include "X11Session.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

std::string displayUnavailable;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no server.
    const auto display = testing::GTEST_FLAG(list_tests) ? nullptr : std::make_unique<x11::PrivateDisplay>(1024, 640);
    displayUnavailable = display != nullptr ? display->unavailable() : "listing only";
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
