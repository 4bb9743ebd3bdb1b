#pragma once

/** Marks the per-sample path: its small fixed-size steps are inlined into the block routine,
    where the compiler can schedule them together (and, in the AVX2 routines, encode them with
    that instruction set). */
#define VEK_INLINE [[gnu::always_inline]] inline
