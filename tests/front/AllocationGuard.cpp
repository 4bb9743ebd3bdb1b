#include "front/AllocationGuard.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// Sanitizers bring their own allocator; there only operator new is counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEK_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested rather than joined with &&, because a preprocessor without __has_feature cannot parse the
// call.
#define VEK_COUNT_MALLOC 0
#endif
#endif
#ifndef VEK_COUNT_MALLOC
#define VEK_COUNT_MALLOC 1
#endif

namespace
{
// Constant initialisation lets malloc read these before any constructor has run.
thread_local bool counting = false;
thread_local int allocations = 0;

[[maybe_unused]] void Count() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if VEK_COUNT_MALLOC
// The C allocation functions, interposed over the C library's, which they call: Eigen's
// dynamic matrices and much else allocate through malloc, not operator new.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);

    void* malloc(std::size_t size)
    {
        Count();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        Count();
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        Count();
        return __libc_realloc(p, size);
    }
    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }
    int posix_memalign(void** p, std::size_t alignment, std::size_t size)
    {
        Count();
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        *p = __libc_memalign(alignment, size);
        return *p == nullptr && size != 0 ? ENOMEM : 0;
    }
}
#endif

AllocationGuard::AllocationGuard() noexcept
{
    allocations = 0;
    counting = true;
}

AllocationGuard::~AllocationGuard()
{
    counting = false;
}

int AllocationGuard::Allocations() const noexcept
{
    return allocations;
}

// A sanitized plug-in binary loaded into the test keeps its own operator new, and would free
// through ours: there nothing is replaced (and nothing counted); the plain build counts.
#ifndef VEK_REPLACE_OPERATOR_NEW
#define VEK_REPLACE_OPERATOR_NEW 1
#endif
#if VEK_REPLACE_OPERATOR_NEW
// Eigen's fixed-size and aligned allocations end here too, as does std::vector's.
// With the C functions counted, operator new is counted through them.
void* operator new(std::size_t size)
{
    if (!VEK_COUNT_MALLOC)
        Count();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (!VEK_COUNT_MALLOC)
        Count();
    const std::size_t a = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally requires:
    // 100 bytes at 64 become 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
#endif
