#pragma once

/** Counts heap allocations made on this thread while it lives: operator new, and malloc,
    calloc, realloc, posix_memalign and aligned_alloc (but under a sanitizer). A sanitized
    test that loads the plug-in binary counts nothing (VEK_REPLACE_OPERATOR_NEW=0). */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();
    int Allocations() const noexcept;

    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;
};
