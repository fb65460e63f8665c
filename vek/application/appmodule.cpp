#include <vek/application/appmodule.h>
#include <vek/objects/table.h>

#include <cstdio>

namespace vek {

int appmodule_startup(const appmodule* self)
{
    if (self->started)
        return 0;
    if (table_init(std::span(self->begin, self->end), sysmodule_startup, sysmodule_shutdown) < 0) {
        std::printf("appmodule_startup(): error while starting '%s'\n", self->name);
        return -1;
    }
    self->started = true;
    return 0;
}

void appmodule_shutdown(const appmodule* self)
{
    if (std::exchange(self->started, false))
        table_term(std::span(self->begin, self->end), sysmodule_shutdown);
}

} // namespace vek
