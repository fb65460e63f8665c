#include <vek/objects/memtrace.h>

#include <cstring>

namespace vek {

namespace {
list mt_list;
lnode* cursor = nullptr;
} // namespace

memtrace* memtrace_init(memtrace* self, const char* name)
{
    *self = {.name = name};
    lnode* position = mt_list.first;
    while (position && std::strcmp(static_cast<memtrace*>(position)->name, name) <= 0)
        position = position->next;
    list_insert(&mt_list, position, self);
    return self;
}

memtrace* memtrace_first()
{
    cursor = mt_list.first;
    return static_cast<memtrace*>(cursor);
}

memtrace* memtrace_next()
{
    if (cursor)
        cursor = cursor->next;
    return static_cast<memtrace*>(cursor);
}

} // namespace vek
