/*
 * Keeps a tool's client records in lists by state, and runs requests, events and teardown over
 * them. A record starts passive, may go to active and back, and ends in leaving, which it never
 * quits. Hold counts the code still using a record, so a hook may destroy the very record it was
 * called for. spec_init has to succeed before the context is used.
 */
#include <vek/interfaces/tools/core.h>

namespace vek::tools {

namespace {

list* list_for(ToolContext* self, PfrepState state)
{
    switch (state) {
    case PfrepState::Active: return &self->active;
    case PfrepState::Passive: return &self->passive;
    case PfrepState::Leaving: break;
    }
    return &self->leaving;
}

bool chosen(const pfrep* record, uint32_t handle)
{
    // With records 3 and 5, handle 5 chooses one and handle 0 both.
    return handle == 0 || record->handle == handle;
}

void tell(ToolContext* self, const pfrep* record, Raise event)
{
    // To the event a null client would mean everybody.
    if (cltpctxt* client = tool_client(self, record))
        event(self->port, svrpctxt_server(self), client);
}

void enable_one(ToolContext* self, pfrep* record, bool32 enabled, Raise event)
{
    // The new value is stored before the event, so a callback that asks for it gets the new one.
    // Setting 1 over 1 tells nobody.
    if (std::exchange(record->enable, enabled) != enabled)
        tell(self, record, event);
}

} // namespace

Hold::Hold(ToolContext* held_context, pfrep* held_record) : context(held_context), record(held_record)
{
    if (record)
        ++record->holds;
}

// Without a client both pointers are null, so test the hold before calling spec().
Hold::Hold(const cltpctxt* client)
    : Hold(client ? static_cast<ToolContext*>(client->server) : nullptr,
           client ? static_cast<pfrep*>(client->server_data) : nullptr)
{}

Hold::~Hold()
{
    // A record that is merely passive or active outlives its last hold; only a leaving one is
    // freed.
    if (record && --record->holds == 0 && record->state == PfrepState::Leaving)
        objctman_destroy_objct(&context->man, &context->leaving, record);
}

void init(ToolContext* self, const svrp* port, const objcthnd* records)
{
    *self = {};
    svrpctxt_init(self, port);
    objctman_init(&self->man, records);
}

void term(ToolContext* self)
{
    for (const list* records : {&self->active, &self->passive})
        for (pfrep* record : elements<pfrep>(*records))
            destroy(self, record);
    objctman_term(&self->man);
    svrpctxt_term(self);
}

void close(ToolContext* self, void* tool)
{
    // All records become passive first, so an event raised by a hook below reaches nobody. The
    // records themselves stay until they are destroyed.
    for (pfrep* record : elements<pfrep>(self->active))
        move(self, record, PfrepState::Passive);
    for (pfrep* record : elements<pfrep>(self->passive))
        iactspec_pfrep_unregister(spec_of(self), tool, record);
}

pfrep* create(ToolContext* self, const void* key)
{
    auto* record = static_cast<pfrep*>(objctman_create_objct(&self->man, &self->passive, key));
    if (record)
        record->enable = self->enable;
    return record;
}

pfrep* UniqueRecords::create(ToolContext* self, const void* key)
{
    auto* record = static_cast<pfrep*>(objctman_find_objct(&self->man, &self->passive, key));
    if (!record)
        return tools::create(self, key);
    // A record found again loses its own setting and takes the context's, as a new one would.
    record->enable = self->enable;
    return record;
}

void destroy(ToolContext* self, pfrep* record)
{
    // The flag is cleared first, so a nested call does not detach the client twice.
    if (std::exchange(record->attached, false)) {
        cltpctxt* client = tool_client(self, record);
        client->server_data = nullptr;
        cltpctxt_fail(client); // without the record, nobody would answer a request in progress
    }

    // The last hold to end frees the record. As a rule that is this one.
    const Hold held(self, record);
    // Called from a hook under one hold, this makes two; ours ends and leaves one, and the hook's
    // caller frees the record.
    move(self, record, PfrepState::Leaving);
}

void move(ToolContext* self, pfrep* record, PfrepState state)
{
    if (record->state == state || record->state == PfrepState::Leaving)
        return;
    // The old state names the source list, so it may change only after the move.
    objctman_move_objct(&self->man, list_for(self, record->state), record, list_for(self, state));
    record->state = state;
}

void unregister(ToolContext* self, void* tool, pfrep* record)
{
    // The abort hook may destroy the record, which must still be there for the unregistering after
    // it.
    const Hold held(self, record);
    move(self, record, PfrepState::Passive);
    held.spec()->abort(tool, record);
    iactspec_pfrep_unregister(held.spec(), tool, record);
}

void raise(ToolContext* self, pfrep* record, uint32_t handle, Raise event)
{
    if (record) {
        // A record given by the caller gets the event only while active, and the handle is then
        // ignored.
        if (record->state == PfrepState::Active)
            tell(self, record, event);
        return;
    }
    for (const pfrep* each : elements<pfrep>(self->active))
        if (chosen(each, handle))
            tell(self, each, event);
}

void enable(ToolContext* self, pfrep* record, uint32_t handle, bool32 enabled, Raise event)
{
    if (record)
        return enable_one(self, record, enabled, event);

    self->enable = enabled;
    // Unlike events, a change of enable reaches passive records too.
    for (const list* records : {&self->active, &self->passive})
        for (pfrep* each : elements<pfrep>(*records))
            if (chosen(each, handle))
                enable_one(self, each, enabled, event);
}

int spec_init(const iactspec* spec, void* tool, const svrp* port)
{
    const objcthnd* records = objcthnd_find(spec->product);
    // The lists are walked as pfrep, so the record class must derive from it. On failure the
    // context is untouched.
    if (!records || !is_class(&class_objcthnd, class_of(records)) || !is_class(&class_pfrep, records->spec))
        return -1;
    ToolContext* self = context_in(spec, tool);
    init(self, port, records);
    // This must follow init, which clears the whole context.
    self->enable = spec->enable;
    return 0;
}

void register_request(void* tool, cltpctxt* client, void* arg)
{
    answer(client,
           [&](const Hold& held) { return iactspec_pfrep_register(held.spec(), tool, held.record, arg); });
}

int get_enable(cltpctxt* client, bool32* enabled)
{
    const Hold held(client);
    *enabled = held ? held.record->enable : !client;
    return 0;
}

} // namespace vek::tools
