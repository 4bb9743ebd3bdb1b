#pragma once

/** Counts heap allocations made on this thread while it lives (operator new and Eigen's). */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();
    int Allocations() const noexcept;

    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;
};
