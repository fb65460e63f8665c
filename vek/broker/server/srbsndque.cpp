/*
 * Keeps copies of messages in a list, first in and first out. All queues take their nodes from one
 * handler, which srbsndque_init looks up once and keeps for the rest, so an init must have
 * succeeded before the first put.
 */
#include <vek/broker/server/srbsndque.h>
#include <vek/objects/prodreg.h>

namespace vek {

namespace {

objalloc alloc_srbmsgcont;
const prodhnd* containers;

void drop(srbsndque* self, srbmsgcont* queued)
{
    // The node is taken off the list while the message still exists.
    list_erase(self, node_of(queued));
    ops(containers).destroy_obj(containers, queued);
}

} // namespace

constinit const lightspec class_srbsndhnd{"srbsndhnd", &vspec_srbsndhnd, &class_prodhnd};
constinit const prodhnd_ops vspec_srbsndhnd =
    prodhnd_table<srbmsgcont, srbmsgcont_init, srbmsgcont_term>(class_srbsndhnd);
constinit const prodhnd prodhnd_srbmsgcont{{&vspec_srbsndhnd}, "srbmsgcont", &alloc_srbmsgcont};

int srbsndque_init(srbsndque* self)
{
    // A failed search leaves this null, so the next init searches again.
    if (!containers)
        containers = prodreg_find("srbmsgcont");
    list_init(self);
    return containers ? 0 : -1;
}

void srbsndque_term(srbsndque* self)
{
    // Each pass destroys the element that the loop stands on, which elements must allow for.
    for (srbmsgcont* queued : elements<srbmsgcont>(*self))
        drop(self, queued);
    list_term(self);
}

int srbsndque_put(srbsndque* self, const srbmsgcont* message)
{
    auto* queued = static_cast<srbmsgcont*>(ops(containers).create_obj(containers, nullptr));
    if (!queued)
        return -1;
    srbmsgcont_copy(queued, message);
    list_insert(self, nullptr, node_of(queued));
    return 0;
}

bool srbsndque_get(srbsndque* self, srbmsgcont* message)
{
    srbmsgcont* oldest = element_of<srbmsgcont>(self->first);
    if (!oldest)
        return false;
    // Copied first, since drop destroys the queued message.
    srbmsgcont_copy(message, oldest);
    drop(self, oldest);
    return true;
}

void srbsndque_remove(srbsndque* self, uint32_t tag)
{
    // With tags 3, 7 and 3 in the queue, removing 3 leaves just the 7.
    for (srbmsgcont* queued : elements<srbmsgcont>(*self))
        if (queued->tag == tag)
            drop(self, queued);
}

} // namespace vek
