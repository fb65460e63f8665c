#include <vek/kernel/handle.h>

#include <new>
#include <span>
#include <utility>

namespace vek {

namespace {

constexpr Handle first_id = 0x1000'0000;
constexpr Handle last_id = INT32_MAX;
constexpr uint32_t first_capacity = 64;

// An id's low bits are its slot, and an id whose slot is taken is skipped, so nothing ever collides. Ids that
// differ in their low bits still do so in a table of twice the size, and at most half the slots are in use.
struct Table {
    HandleEntry* slots;
    uint32_t capacity; ///< a power of two
    uint32_t count;

    HandleEntry& slot(Handle id) const { return slots[id & (capacity - 1)]; }
};

Table table;
Handle next_id = first_id;

bool grow()
{
    const uint32_t capacity = table.capacity ? 2 * table.capacity : first_capacity;
    const Table larger{new (std::nothrow) HandleEntry[capacity]{}, capacity, table.count};
    if (!larger.slots)
        return false;
    for (const HandleEntry& entry : std::span(table.slots, table.capacity))
        if (entry.id)
            larger.slot(entry.id) = entry;
    delete[] std::exchange(table, larger).slots;
    return true;
}

Handle take_id()
{
    return std::exchange(next_id, next_id == last_id ? first_id : next_id + 1);
}

HandleEntry* live_entry(Handle id)
{
    return id && table.slots && table.slot(id).id == id ? &table.slot(id) : nullptr;
}

} // namespace

Handle handle_add(const AnyHandleKind& kind, void* object, const void* holder)
{
    if (table.count >= table.capacity / 2 && !grow())
        return 0;
    Handle id = take_id();
    // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.Branch): grow() zeroes the slots
    while (table.slot(id).id)
        id = take_id();
    table.slot(id) = {id, &kind, object, holder};
    ++table.count;
    return id;
}

const HandleEntry* handle_entry(const AnyHandleKind& kind, Handle id)
{
    const HandleEntry* entry = live_entry(id);
    return entry && entry->kind == &kind ? entry : nullptr;
}

void handle_set_holder(Handle id, const void* holder)
{
    if (HandleEntry* entry = live_entry(id))
        entry->holder = holder;
}

void handle_revoke(Handle* id)
{
    if (HandleEntry* entry = live_entry(std::exchange(*id, 0))) {
        *entry = {};
        --table.count;
    }
}

uint32_t handle_count()
{
    return table.count;
}

} // namespace vek
