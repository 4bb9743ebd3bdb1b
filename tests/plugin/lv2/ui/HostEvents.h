#pragma once

// What a host hears from a UI, and the check of a knob drag both UI tests make.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct HostEvent
{
    enum Kind
    {
        write,
        grab,
        release
    } kind;
    uint32_t port;
    float value;
};

/** A drag on one control: a grab of its port, writes of rising values to it, a release.
    Returns the last value written. */
inline float expectRisingDrag(const std::vector<HostEvent>& events, uint32_t port)
{
    EXPECT_GE(events.size(), 3u);
    if (events.size() < 3)
        return 0.0f;
    EXPECT_EQ(events.front().kind, HostEvent::grab);
    EXPECT_EQ(events.back().kind, HostEvent::release);
    float last = 0.0f;
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].port, port);
        if (i == 0 || i + 1 == events.size())
            continue;
        EXPECT_EQ(events[i].kind, HostEvent::write);
        EXPECT_GT(events[i].value, last);
        last = events[i].value;
    }
    return last;
}
