/*
 * Keeps the list of live windows, whose names must differ, and opens the loop for the first and
 * closes it after the last.
 */
#include <vek/os/loop.h>
#include <vek/os/msgwnd.h>

#include <cerrno>
#include <cstring>

namespace vek {

namespace {

list windows;

bool name_is_taken(const char* name)
{
    for (const msgwnd* window : nodes<msgwnd>(windows))
        if (std::strcmp(window->name, name) == 0)
            return true;
    return false;
}

} // namespace

int msgwnd_init(msgwnd* self, const char* name, WindowProcedure procedure)
{
    if (name_is_taken(name)) {
        errno = EEXIST;
        return -1;
    }
    if (windows.count == 0 && loop_open() < 0)
        return -1;
    *self = {{}, name, procedure};
    list_insert(&windows, nullptr, self);
    return 0;
}

void msgwnd_term(msgwnd* self)
{
    if (!self->procedure)
        return;
    // Cleared first, so that a repeated call returns early. The watches must go before
    // loop_close(), which deletes their table.
    self->procedure = nullptr;
    list_erase(&windows, self);
    loop_forget_window(self);
    if (windows.count == 0)
        loop_close();
}

} // namespace vek
