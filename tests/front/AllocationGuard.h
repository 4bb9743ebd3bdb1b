#pragma once

/** Counts heap allocations made on this thread while it lives: operator new, and malloc,
    calloc, realloc, posix_memalign and aligned_alloc (but under a sanitizer). */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();
    int Allocations() const noexcept;

    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;
};
