// Watching the heap, and making it fail. A test program that uses this has its allocation functions replaced.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::test {

/// While it lives, counts what is asked of the heap, and refuses every request after the first `allowed`.
class HeapWatch {
public:
    explicit HeapWatch(size_t allowed = SIZE_MAX);
    ~HeapWatch();
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    size_t requests() const { return requests_; }
    size_t bytes() const { return bytes_; }
    bool refused() const { return requests_ > allowed_; }

    /// Whether a request of that size may go ahead.
    static bool admit(size_t size);

private:
    size_t allowed_;
    size_t requests_ = 0;
    size_t bytes_ = 0;
};

/// The result of `work`, run with a heap that grants only `allowed` requests.
auto with_scarce_heap(size_t allowed, auto&& work)
{
    const HeapWatch watch(allowed);
    return work();
}

} // namespace vek::test
