/*
 * Builds each module in the storage named by its table entry and runs its start and stop hooks,
 * going forwards through the table to start and backwards to stop, so a module can rely on those
 * listed before it.
 */
#include <vek/kernel/sysmodule.h>
#include <vek/objects/memtrace.h>

#include <cstdio>

namespace vek {

namespace {

void print_allocations()
{
    if (!memtrace_first())
        return;
    std::printf("%-15s %10s  %10s\n", "Name", "AllocCnt", "AllocSize");
    std::puts("--------------------------------------");
    for (const memtrace* trace = memtrace_first(); trace; trace = memtrace_next())
        std::printf("%-15s %10u  %10u\n", trace->name, trace->AllocCnt, trace->AllocSize);
}

} // namespace

int sysmodule_startup(const sysmodule* self)
{
    auto* module =
        static_cast<objct*>(construct(self->spec, self->storage, const_cast<void*>(self->argument)));
    if (!module) {
        std::printf("sysmodule_init(): cannot construct '%s'\n", self->name);
        return -1;
    }
    ops(module).oninit(module);
    return 0;
}

void sysmodule_shutdown(const sysmodule* self)
{
    auto* module = static_cast<objct*>(self->storage);
    ops(module).onterm(module);
    destruct(module);
}

const sysmodule* system_init(const sysmodule* begin, const sysmodule* end)
{
    print_allocations();
    for (const sysmodule* module = begin; module != end; ++module) {
        // Passing the failed entry to system_term() as `end` stops just the modules already
        // started: if the second of three fails, only the first is stopped.
        if (sysmodule_startup(module) < 0)
            return module;
        print_allocations();
    }
    return end;
}

void system_term(const sysmodule* begin, const sysmodule* end)
{
    print_allocations();
    while (end != begin) {
        // `end` is one past the last module, so it steps back before use.
        sysmodule_shutdown(--end);
        print_allocations();
    }
}

} // namespace vek
