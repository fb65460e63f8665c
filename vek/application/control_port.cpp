// The manager's Control port, which hands each request to the registry.

#include <vek/application/applman.h>
#include <vek/application/selection.h>
#include <vek/broker/client/alive.h>
#include <vek/kernel/kernel.h>

namespace vek {

namespace {

void respond(cltpctxt* client, int result)
{
    if (client)
        cltpctxt_respond(client, static_cast<int16_t>(result));
}

void Control_shutdown(void*, cltpctxt* client)
{
    kernel_shutdown();
    respond(client, 0);
}

/// What a command sets off may destroy a client of this process, and its arguments with it.
template <auto action>
constexpr auto command = [](void*, cltpctxt* client, const mstrpair* selection, auto... flags) -> void {
    const Alive alive(client);
    const Mstrpair objects = *selection;
    const int result = action(&objects, flags...);
    if (alive)
        respond(client, result);
};

/// A query that fills a table of that record type, and leaves it with the client if all went well.
template <const RecordType& record, auto fill, auto setres>
constexpr auto query = [](void*, cltpctxt* client, auto... arguments) -> void {
    Mrcrd result;
    if (record.shape(&result) < 0 || fill(arguments..., &result) < 0)
        return respond(client, -1);
    setres(client, &result);
    respond(client, 0);
};

constexpr const svrpspec& svrpspecControl = svrpspec_at<VEK_OFFSETOF(applman, control)>;

} // namespace

constinit const iapplctrlSvrp Control = server_port<iapplctrlSvrp>(
    svrpspecControl,
    {
        .shutdown = Control_shutdown,
        .start = command<applreg_start>,
        .stop = command<applreg_stop>,
        .restart = command<applreg_restart>,
        .set_verbose = command<applreg_set_verbose>,
        .query_class = query<record_ClassRes, applreg_query_class, iapplctrl_query_class_setres>,
        .query_objct = query<record_ObjctRes, applreg_query_objct, iapplctrl_query_objct_setres>,
        .query_attr = query<record_AttrRes, applreg_query_attr, iapplctrl_query_attr_setres>,
    });

} // namespace vek
