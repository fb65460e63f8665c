#include <vek/imglib/filters/workspace.h>

#include <memory>

namespace vek {

void workspace_term(Workspace* self)
{
    for (buf& block : self->blocks)
        buf_term(&block);
}

void* Scratch::take_bytes(size_t size)
{
    // More arrays than the workspace holds is a fault of the operator, but it must still come out as -1.
    if (taken_ == space_->blocks.size())
        throw std::bad_alloc();
    buf& block = space_->blocks[taken_++];
    size_t room = size + longest_vector;
    if (room > UINT32_MAX || buf_resize(&block, room) < 0)
        throw std::bad_alloc();
    void* start = block.data;
    return std::align(longest_vector, size, start, room);
}

} // namespace vek
