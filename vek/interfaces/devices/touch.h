// The three things that a touch frame reports: a key, a position and an area.
#pragma once

#include <vek/geometry/point.h>
#include <vek/geometry/rect.h>

namespace vek {

struct itouchframeKeyState {
    uint16_t key;
    bool32 pressed;
};

using itouchframePos = dpnt;
using itouchframeArea = drect;

/// Init and clear set everything to zero; they and copy give `self`. Equality overlooks rounding.
#define VEK_DECLARE_TOUCH_VALUE(T)                                                                           \
    T* T##_init(T* self);                                                                                    \
    void T##_term(T* self);                                                                                  \
    T* T##_clear(T* self);                                                                                   \
    T* T##_copy(T* self, const T* source);                                                                   \
    bool32 T##_equal(const T* a, const T* b)

// These declare itouchframeKeyState_init, itouchframeKeyState_term, itouchframeKeyState_clear,
// itouchframeKeyState_copy, itouchframeKeyState_equal, itouchframePos_init, itouchframePos_term,
// itouchframePos_clear, itouchframePos_copy, itouchframePos_equal, itouchframeArea_init,
// itouchframeArea_term, itouchframeArea_clear, itouchframeArea_copy, itouchframeArea_equal.
VEK_DECLARE_TOUCH_VALUE(itouchframeKeyState);
VEK_DECLARE_TOUCH_VALUE(itouchframePos);
VEK_DECLARE_TOUCH_VALUE(itouchframeArea);
#undef VEK_DECLARE_TOUCH_VALUE

template <>
struct Wire<itouchframeKeyState> {
    using Type = itouchframeKeyState;
    static int push(const Type* value, serport* port);
    static int pull(Type* value, serport* port);
};

} // namespace vek
