#include <vek/kernel/kernel.h>
#include <vek/transport/netset.h>

namespace vek {

namespace {

void destroy_dead(netset* self)
{
    objctman_clear_objctlist(self, &self->dead);
}

bool is_dead(const netset* self, const netio* connection)
{
    for (const netio* dead : elements<netio>(self->dead))
        if (dead == connection)
            return true;
    return false;
}

} // namespace

int netset_init(netset* self, const char* product)
{
    objctman_init(self, objcthnd_find(product));
    list_init(&self->active);
    list_init(&self->dead);
    self->deadlist_event = {self, adapt<destroy_dead>};
    tmr_init(&self->stand_in, self, adapt<destroy_dead>);
    return self->handler ? 0 : -1;
}

void netset_clear(netset* self)
{
    kernel_event_withdraw(self, &self->deadlist_event, &self->stand_in);
    objctman_clear_objctlist(self, &self->active);
    destroy_dead(self);
}

void netset_retire(netset* self, netio* connection)
{
    if (is_dead(self, connection))
        return;
    // Only the first of the dead raises the event, so a dropped one would keep them all.
    if (self->dead.count == 0)
        kernel_event_post(self, &self->deadlist_event, &self->stand_in);
    objctman_move_objct(self, &self->active, connection, &self->dead);
}

void netset_destroy(netset* self, netio* connection)
{
    objctman_destroy_objct(self, is_dead(self, connection) ? &self->dead : &self->active, connection);
}

} // namespace vek
