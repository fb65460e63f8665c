// The objects of one configuration transaction, each with a record that holds its staged values.
//
// A record is made when its object first takes part, and is kept for the next time. It goes with its object,
// which may be destroyed while it takes part, also by another object's commit, though not by its own events.
#pragma once

#include <vek/application/applobjct.h>
#include <vek/objects/buf.h>
#include <vek/objects/objctreg.h>

namespace vek {

struct Transaction;

/// The record of one object, keyed by {class, object}.
struct applcfg : objct {
    Transaction* transaction;
    applobjct* target;
    buf staging;
    bool taking_part;
    lnode link;
};

VEK_DECLARE_CLASS(applcfg, objct_ops);
VEK_DECLARE_PRODUCT(applcfg);

applcfg* applcfg_construct(applcfg* self, void* argument);
void applcfg_destruct(applcfg* self);

struct Transaction {
    objctreg records;
    list participants; ///< the records whose objects have begun, in that order
};

void transaction_init(Transaction* self, const objcthnd* records);

/// Aborts first.
void transaction_term(Transaction* self);

/// The record of that {class, object}, which takes part from now on. Null if there is no such object, or if
/// it cannot begin.
applcfg* transaction_join(Transaction* self, const strpair* key);

/// Has the objects check their staged values. 0, or -1 after a message at the first that refuses.
int transaction_prepare(Transaction* self);

/// Both leave the transaction empty.
void transaction_commit(Transaction* self);
void transaction_abort(Transaction* self);

} // namespace vek
