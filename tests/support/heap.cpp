#include <support/heap.h>

#include <algorithm>
#include <cstdlib>
#include <new>

// The functions that do the work: the sanitizer's where there is one, else the C library's.
#ifdef __SANITIZE_ADDRESS__
#define REAL(function) __interceptor_##function
#else
#define REAL(function) __libc_##function
#endif

// The loader allocates before the sanitizer is ready to check anything.
#define UNCHECKED [[gnu::no_sanitize("address", "undefined")]]

namespace vek::test {

namespace {
HeapWatch* watch = nullptr;
}

HeapWatch::HeapWatch(size_t allowed) : allowed_(allowed)
{
    watch = this;
}

HeapWatch::~HeapWatch()
{
    watch = nullptr;
}

UNCHECKED bool HeapWatch::admit(size_t size)
{
    if (!watch)
        return true;
    watch->bytes_ += size;
    return ++watch->requests_ <= watch->allowed_;
}

} // namespace vek::test

using vek::test::HeapWatch;

extern "C" {

void* REAL(malloc)(size_t size);
void* REAL(calloc)(size_t count, size_t size);
void* REAL(realloc)(void* block, size_t size);

UNCHECKED void* malloc(size_t size) noexcept
{
    return HeapWatch::admit(size) ? REAL(malloc)(size) : nullptr;
}

UNCHECKED void* calloc(size_t count, size_t size) noexcept
{
    return HeapWatch::admit(count * size) ? REAL(calloc)(count, size) : nullptr;
}

UNCHECKED void* realloc(void* block, size_t size) noexcept
{
    return HeapWatch::admit(size) ? REAL(realloc)(block, size) : nullptr;
}
}

// The sanitizer's operator new does not go through malloc, so it is replaced as well, with its partners.
#ifdef __SANITIZE_ADDRESS__
// clang-format off
void* operator new(size_t size)
{
    if (void* block = std::malloc(size))
        return block;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
// clang-format on
#endif

// Memory resources allocate with an alignment, which bypasses malloc in every build.
void* operator new(size_t size, std::align_val_t alignment)
{
    void* block;
    if (!HeapWatch::admit(size) ||
        posix_memalign(&block, std::max(size_t(alignment), sizeof(void*)), size) != 0)
        throw std::bad_alloc();
    return block;
}

// clang-format off
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
// clang-format on
