// The VST 3 component's process call allocates nothing: the allocations the plug-in
// makes reach the counting operator new and malloc of AllocationGuard. Not in sanitized
// builds, whose allocators the counting ones would meet halfway.
#include "Vst3Access.h"
#include "front/AllocationGuard.h"

#include <gtest/gtest.h>

namespace
{
using namespace vst3test;

TEST(Vst3Allocation, ProcessAllocatesNothing)
{
    Started s(2, 2, 512);
    ASSERT_TRUE(s.ok);
    const auto source = input(2);
    Call call(2, 2, 512);
    for (int i = 0; i < 4; ++i)
    {
        fill(call, source, 512 * i, 512);
        call.run(*s.vst3.processor, 512);
    }
    // Plain blocks, the host's bypass on and off, then the host's automation of the knobs
    // (several in one call, as VST 3 hands them over), the switches and the program list.
    const std::vector<std::pair<Steinberg::Vst::ParamID, double>> changes[] = {
        {},
        {{8, 1.0}},
        {},
        {{8, 0.0}},
        {{8, 0.0}},
        {},
        {{1, 0.7}, {2, 0.3}, {3, 0.4}},
        {{1, 0.75}},
        {{4, 0.8}},
        {{7, 1.0}, {6, 0.0}},
        {{5, 1.0}},
        {{0, 0.0}},
        {{0, 1.0}, {7, 0.0}, {6, 1.0}},
        {{9, 1.0}},
        {{9, 1.0 / 3.0}, {1, 0.2}},
        {{9, 0.0}},
    };
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        fill(call, source, 512 * static_cast<int>(i + 4), 512);
        for (const auto& [id, value] : changes[i])
            call.changes.add(id, value);
        const AllocationGuard guard;
        call.run(*s.vst3.processor, 512);
        EXPECT_EQ(guard.Allocations(), 0) << "call " << i;
    }
}

} // namespace
