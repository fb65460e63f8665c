/*
 * Turns whatever is serialised into the port into segments on the owner's stack; pulling fails
 * with -1 and nothing ever counts as remaining.
 */
#include <vek/broker/server/srbsvr.h>
#include <vek/broker/server/srbsvrser.h>

namespace vek {

namespace {

int srbsvrser_push(srbsvrser* self, const bufseg* segments, uint32_t count)
{
    return netstck_push(&self->owner->stack, segments, count);
}

int srbsvrser_pull()
{
    return -1;
}

uint32_t srbsvrser_remaining()
{
    return 0;
}

} // namespace

VEK_CLASS(srbsvrser, serport);
constinit const serport_ops vspec_srbsvrser{
    {&class_srbsvrser}, adapt<srbsvrser_push>, adapt<srbsvrser_pull>, adapt<srbsvrser_remaining>};

// Keeps a plain pointer to the owner, whose stack must be initialised before the first push.
int srbsvrser_init(srbsvrser* self, srbsvr* owner)
{
    self->owner = owner;
    return construct(&class_srbsvrser, self, nullptr) ? 0 : -1;
}

void srbsvrser_term(srbsvrser* self)
{
    destruct(self);
}

} // namespace vek
