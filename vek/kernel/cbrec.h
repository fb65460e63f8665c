// The callback record: the form of every event and every callback of the kernel and the platform.
#pragma once

#include <vek/objects/adapt.h>

namespace vek {

/// `{self, adapt<lamp_event>}`. For an event the argument is its key; for the other callbacks it is null.
struct cbrec {
    void* context;
    void (*function)(void* context, void* argument);

    friend bool operator==(const cbrec&, const cbrec&) = default;
};

inline void cbrec_call(const cbrec* self, void* argument = nullptr)
{
    self->function(self->context, argument);
}

} // namespace vek
