// An operator's working memory. It only grows, so an operator that has seen its largest picture allocates
// nothing more.
#pragma once

#include <vek/objects/buf.h>

#include <array>
#include <cstddef>

namespace vek {

/// All zero when new.
struct Workspace {
    std::array<buf, 8> blocks;
};

void workspace_term(Workspace* self);

/// No vector is longer than this many bytes, and so none has more elements.
inline constexpr ptrdiff_t longest_vector = 64;

/// A loop over this many elements instead of `count` has no remainder to do one by one.
constexpr ptrdiff_t whole_vectors(ptrdiff_t count)
{
    return (count + longest_vector - 1) / longest_vector * longest_vector;
}

/// One run's use of a workspace.
class Scratch {
public:
    explicit Scratch(Workspace* space) : space_(space) {}

    /// An array that is aligned for any vector and holds anything. Throws `std::bad_alloc` when memory runs
    /// out, and when a run takes more arrays than the workspace has blocks.
    template <class T>
    T* take(size_t count)
    {
        return static_cast<T*>(take_bytes(count * sizeof(T)));
    }

private:
    void* take_bytes(size_t size);

    Workspace* space_;
    size_t taken_ = 0;
};

} // namespace vek
