/*
 * Connects clients to a tool and carries their registration to its hooks. Attaching has the spec
 * make a record and points the client's `server_data` at it; abort and detach find it again from
 * the client. A handle of 0 means not registered. Since hooks may detach clients, a Hold spans the
 * calls after which a record is looked at again.
 */
#include <vek/interfaces/tools/core.h>

namespace vek {

constinit const lightspec class_iactspec{"iactspec", nullptr, &class_svrpspec};

// A leaving record may outlast its client, so it gives null.
cltpctxt* tool_client(const ToolContext* context, const pfrep* record)
{
    if (!record || record->state == PfrepState::Leaving)
        return nullptr;
    return static_cast<cltpctxt*>(*objcthnd_key<void*>(context->man.handler, record));
}

int iactspec_pfrep_register(const iactspec* self, void* tool, pfrep* record, void* arg)
{
    // Registering twice keeps the first handle and succeeds.
    if (record->handle)
        return 0;
    const tools::Hold held(tools::context_in(self, tool), record);
    record->handle = self->register_(tool, arg);
    if (!held) // the client left during the hook, before there was a handle to give back
        iactspec_pfrep_unregister(self, tool, record);
    return record->handle ? 0 : -1;
}

void iactspec_pfrep_unregister(const iactspec* self, void* tool, pfrep* record)
{
    // The handle is zeroed before the hook runs, so a nested call cannot give it back twice.
    if (const uint32_t handle = std::exchange(record->handle, 0))
        self->unregister(tool, handle);
}

int tool_attachreq(void* tool, const svrp* port, cltpctxt* client)
{
    if (!is_class(&class_iactspec, class_of(port->spec)))
        return false;
    const auto* spec = static_cast<const iactspec*>(port->spec);
    // The spec takes the key by address, so the client pointer needs a variable of its own.
    void* const key = client;
    pfrep* record = ops(spec).pform_attach(spec, tool, &key);
    if (!record)
        return false;
    record->attached = true;
    client->server_data = record;
    return true;
}

void tool_attachackn(void*, cltpctxt*) {}

void tool_detach(void* tool, cltpctxt* client)
{
    if (!is_class(&class_iactspec, class_of(client->server->port->spec)))
        return;
    if (const tools::Hold held(client); held) {
        // The two part before any hook runs, so that the client is not found half gone.
        client->server_data = nullptr;
        held.record->attached = false;
        ops(held.spec()).pform_detach(held.spec(), tool, held.record);
    }
}

void tool_abort(void* tool, cltpctxt* client)
{
    if (const tools::Hold held(client); held)
        held.spec()->abort(tool, held.record);
}

} // namespace vek
