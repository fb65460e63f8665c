// The process's handle table: 32-bit ids that stand for objects on the wire, where no address may go.
//
// An id that arrives is only a claim. It is looked up with the kind that the reader expects and, where that
// matters, the holder that it must have come from; anything else finds nothing. Ids count upwards, so a
// revoked one comes back only after a thousand million others or so. Every operation takes constant time.
//
//     constinit const HandleKind<lamp> lamp_handle{"lamp"};                  // once, in a source file
//     self->handle = handle_issue(lamp_handle, self, connection);
//     lamp* found = handle_find_held(lamp_handle, id_from_the_wire, connection);
//     handle_revoke(&self->handle);
#pragma once

#include <cstdint>
#include <type_traits>

namespace vek {

/// 0 is no handle. A real one is positive as an int32_t and above every descriptor, so it can serve as a
/// pulse code.
using Handle = uint32_t;

/// Kinds are told apart by address.
struct AnyHandleKind {
    const char* name;
};

/// A kind of handle whose objects are of type T. One type may have several kinds.
template <class T>
struct HandleKind : AnyHandleKind {};

struct HandleEntry {
    Handle id;
    const AnyHandleKind* kind;
    void* object;
    const void* holder; ///< whoever is entitled to use the handle; only ever compared
};

/// The untyped forms of handle_issue() and handle_find(). An entry is valid until the next issue.
Handle handle_add(const AnyHandleKind& kind, void* object, const void* holder);
const HandleEntry* handle_entry(const AnyHandleKind& kind, Handle id);

/// A new handle for the object, or 0 when memory runs out.
template <class T>
Handle handle_issue(const HandleKind<T>& kind, std::type_identity_t<T>* object, const void* holder = nullptr)
{
    return handle_add(kind, object, holder);
}

/// The object behind a live handle of that kind, or null.
template <class T>
T* handle_find(const HandleKind<T>& kind, Handle id)
{
    const HandleEntry* entry = handle_entry(kind, id);
    return entry ? static_cast<T*>(entry->object) : nullptr;
}

/// The same, but null also when the handle is not `holder`'s.
template <class T>
T* handle_find_held(const HandleKind<T>& kind, Handle id, const void* holder)
{
    const HandleEntry* entry = handle_entry(kind, id);
    return entry && entry->holder == holder ? static_cast<T*>(entry->object) : nullptr;
}

/// Passes a live handle on to another holder.
void handle_set_holder(Handle id, const void* holder);

/// Ends the handle, if it is live, and sets the variable to 0.
void handle_revoke(Handle* id);

/// The number of live handles.
uint32_t handle_count();

} // namespace vek
