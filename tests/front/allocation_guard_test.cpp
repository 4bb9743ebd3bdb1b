// The guard the real-time tests rely on sees every way of taking heap memory.
#include "front/AllocationGuard.h"

#include <Eigen/Core>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

TEST(AllocationGuard, CountsEveryAllocator)
{
    // Through volatile pointers, so the compiler cannot drop an allocation it sees freed.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    void* (*volatile allocateZeroed)(std::size_t, std::size_t) = std::calloc;
    void* (*volatile reallocate)(void*, std::size_t) = std::realloc;
    void* (*volatile allocateAligned)(std::size_t, std::size_t) = std::aligned_alloc;
    int (*volatile allocatePosix)(void**, std::size_t, std::size_t) = posix_memalign;

    const AllocationGuard guard;
    std::free(allocate(8));
    std::free(allocateZeroed(2, 8));
    std::free(reallocate(nullptr, 8));
    std::free(allocateAligned(64, 64));
    void* p = nullptr;
    EXPECT_EQ(0, allocatePosix(&p, 64, 64));
    std::free(p);
    const int cFunctions = guard.Allocations();
    auto object = std::make_unique<int>(1);
    Eigen::MatrixXf dynamic(4, 4);
    const int all = guard.Allocations();

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_EQ(0, cFunctions) << "the sanitizer's allocator is not interposed";
    EXPECT_GE(all, 1);
#else
    EXPECT_EQ(5, cFunctions);
    EXPECT_GE(all - cFunctions, 2) << "operator new and Eigen's dynamic storage";
#endif
}
