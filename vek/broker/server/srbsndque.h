// A channel's send queue: the messages that wait while the transport carries an earlier one.
//
// It has no bound, since a broker must neither lose a message nor wait for a slow process. Its nodes come
// from the product handler "srbmsgcont" and share their data with the message that was put.
#pragma once

#include <vek/broker/srbmsgcont.h>
#include <vek/objects/prodhnd.h>

namespace vek {

struct srbsndque : list {};

extern const lightspec class_srbsndhnd;
extern const prodhnd_ops vspec_srbsndhnd;
extern const prodhnd prodhnd_srbmsgcont;

/// 0, or -1 after a message if the handler "srbmsgcont" has never been found.
int srbsndque_init(srbsndque* self);

/// Drops the messages that are still queued.
void srbsndque_term(srbsndque* self);

/// Appends a copy. 0, or -1 when memory runs out.
int srbsndque_put(srbsndque* self, const srbmsgcont* message);

/// Moves the oldest message to `message`. False, with that unchanged, when there is none.
bool srbsndque_get(srbsndque* self, srbmsgcont* message);

/// Drops every message that carries the tag.
void srbsndque_remove(srbsndque* self, uint32_t tag);

} // namespace vek
