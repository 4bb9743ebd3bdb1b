// The lilv host's tests: a private X server for the whole run, up before the plug-in's
// binary opens its display. The framework comes with the plug-in, as in a real host.
#include "X11Session.h"

#include <gtest/gtest.h>

#include <memory>

std::string displayUnavailable;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const auto display = testing::GTEST_FLAG(list_tests) ? nullptr : std::make_unique<x11::PrivateDisplay>(1024, 640);
    displayUnavailable = display != nullptr ? display->unavailable() : "listing only";
    return RUN_ALL_TESTS();
}
