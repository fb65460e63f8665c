// Leaving a scope in good order: clean-up on every path, and no exception past the library's edge.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

namespace vek {

/// Runs a function at the end of the scope, unless it was dismissed.
template <class F>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    ~ScopeExit()
    {
        if (armed_)
            action_();
    }

    void dismiss() { armed_ = false; }

private:
    F action_;
    bool armed_ = true;
};

/// Runs code that uses the standard containers. Gives its result (0 if it has none), or -1 when memory
/// runs out.
template <class F>
int catch_no_memory(F&& work)
{
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return 0;
        } else {
            return work();
        }
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

} // namespace vek
