#include <vek/data/traits.h>
#include <vek/interfaces/devices/touch.h>

namespace vek {

namespace {

bool same_key_state(const itouchframeKeyState* a, const itouchframeKeyState* b)
{
    return a->key == b->key && !a->pressed == !b->pressed;
}

} // namespace

// clang-format off
#define VEK_TOUCH_VALUE(T, equal)                                                                            \
    T* T##_init(T* self) { return &(*self = {}); }                                                           \
    void T##_term(T*) {}                                                                                     \
    T* T##_clear(T* self) { return T##_init(self); }                                                         \
    T* T##_copy(T* self, const T* source) { return &(*self = *source); }                                     \
    bool32 T##_equal(const T* a, const T* b) { return equal(a, b); }                                         \
    static_assert(true)
// clang-format on

VEK_TOUCH_VALUE(itouchframeKeyState, same_key_state);
VEK_TOUCH_VALUE(itouchframePos, Traits<dpnt>::equal_as_data);
VEK_TOUCH_VALUE(itouchframeArea, Traits<drect>::equal_as_data);

int Wire<itouchframeKeyState>::push(const Type* value, serport* port)
{
    return bool_push(&value->pressed, port) < 0 ? -1 : word_push(&value->key, port);
}

int Wire<itouchframeKeyState>::pull(Type* value, serport* port)
{
    return word_pull(&value->key, port) < 0 ? -1 : bool_pull(&value->pressed, port);
}

} // namespace vek
