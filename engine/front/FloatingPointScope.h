#pragma once

#include <xmmintrin.h>

namespace vek
{

/** Sets flush-to-zero and denormals-are-zero (MXCSR bits 15 and 6) for its lifetime
    and restores the caller's register value whole, also when an exception leaves. */
class FloatingPointScope
{
public:
    FloatingPointScope() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
    ~FloatingPointScope() { _mm_setcsr(saved); }

    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;

private:
    unsigned int saved;
};

} // namespace vek
