// The answer to the connection query.
#include <vek/broker/server/srbsvr.h>

#include <algorithm>

namespace vek {

// `Clients` nests a ClientDef record in each row.
VEK_RECORD(ConnectionDef, {"Type", "string"}, {"Name", "string"}, {"SUser", "string"}, {"SOwner", "string"},
           {"Clients", "mrcrd"});
VEK_RECORD(ClientDef, {"CUser", "string"}, {"COwner", "string"});

namespace {

// A missing channel gives an empty name, so a point without a server is still listed, with an
// empty SOwner.
str name_of(const srbchn* channel)
{
    return channel ? channel->name : str{};
}

int list_clients(const srbcnct* point, mrcrd* clients)
{
    // Shaped before the loop, so that a point without clients still yields a proper record with no
    // rows.
    if (record_ClientDef.shape(clients) < 0)
        return -1;
    for (const srbcrep* client : srbcnct_assocSrbCrep()->partners(point))
        if (mrcrd_append(clients, {{"COwner", name_of(srbcrep_getchn(client))}}) < 0)
            return -1;
    return 0;
}

int append_point(const srbsvr* self, const srbcnct* point, mrcrd* connections)
{
    Owned<mrcrd> clients;
    if (list_clients(point, &clients) < 0)
        return -1;
    Strpair name;
    srbsvr_cnct_getsvrspec(self, point, &name);
    const srbsrep* server = srbcnct_getsrep(point);
    return mrcrd_append(connections, {{"Type", name.first},
                                      {"Name", name.second},
                                      {"SOwner", name_of(server ? srbsrep_getchn(server) : nullptr)},
                                      {"Clients", clients}});
}

// Appends one row for each point of each service. The first failure ends the listing, and with it
// the query.
int list_points(const srbsvr* self, mrcrd* connections)
{
    if (record_ConnectionDef.shape(connections) < 0)
        return -1;
    for (const srbservc* service : elements<srbservc>(self->services.objects))
        for (const srbcnct* point : elements<srbcnct>(service->points.objects))
            if (append_point(self, point, connections) < 0)
                return -1;
    return 0;
}

} // namespace

int srbsvr_query_connections(srbsvr* self, const str*, srbmsgcont* result)
{
    Owned<mrcrd> connections;
    // Declared after `connections`, so it clears the broker's stack before the record is freed. It
    // also runs on the failing return.
    const ScopeExit unstack([&] { bstack_clear(&self->stack); });
    if (list_points(self, &connections) < 0 || mrcrd_push(&connections, &self->port) < 0 ||
        srbmsgcont_dresize(result, self->stack.total) < 0)
        return -1;

    // The pieces are laid end to end in room made for their total: pieces of 12, 5 and 3 bytes
    // start at 0, 12 and 17 and fill 20.
    char* end = result->data->bytes();
    for (const bufseg& piece : bstack_segments(&self->stack))
        end = std::copy_n(static_cast<const char*>(piece.pointer), piece.length, end);
    srbmsgcont_set_reqSrbDiagResult(result, 0, self->stack.total);
    return 0;
}

} // namespace vek
