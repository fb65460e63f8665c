// The process's registry of product handlers, and `prodtbl`, the system module that fills it from a table.
// The registry is in use from the first prodreg_init() to the last prodreg_term().
#pragma once

#include <vek/objects/prodhnd.h>

namespace vek {

/// One registration. It belongs to whoever registers it and must stay in place while it is registered.
struct prodentry {
    const prodhnd* handler;
    lnode node;
};

void prodreg_init();

/// Gives a use back. The last one terminates every registered handler, in the order of registration.
void prodreg_term();

/// Initialises the entry's handler and registers it. 0, or -1 after a message. An entry that is registered
/// already, such as that of a module which is started again, stays as it is.
int prodreg_add(prodentry* entry);

/// Terminates the entry's handler and unlinks the entry.
void prodreg_remove(prodentry* entry);

/// The first handler of that name, or null after a message.
const prodhnd* prodreg_find(const char* name);

prodentry* prodreg_first();
prodentry* prodreg_next(prodentry* entry);

/// Prints each handler's element size, and how many elements it has made and holds free.
void prodreg_dump();

/// Holds one use of the registry. Its argument is a table of prodentry, ended by a null handler, that is
/// registered as a whole or not at all.
struct prodtbl : objct {};
VEK_DECLARE_CLASS(prodtbl, objct_ops);

prodtbl* prodtbl_construct(prodtbl* self, prodentry* table);
void prodtbl_destruct(prodtbl* self);

} // namespace vek
