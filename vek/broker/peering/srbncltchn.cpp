/*
 * Runs the searching side of a connection to a peer broker: it sends search slices and takes in
 * the servers that the peer registers in return. Incoming messages are dispatched by type to the
 * take() overloads, which install or remove server representatives or pass the message to the
 * common channel code. The search drives itself: a slice that has been written triggers the next,
 * and the timer takes over whenever none could be sent. So either a slice is under way or the
 * timer is armed.
 */
#include <vek/broker/peering/srbncltchn.h>
#include <vek/broker/server/srbsvr.h>
#include <vek/kernel/platform.h>
#include <vek/objects/number.h>

#include <cstdio>

namespace vek {

namespace {

constexpr uint32_t search_pause_ms = 1000;

using Accepted = SrbMessages<reqSrbRegister, reqSrbUnregister, reqSrbSwrite, rspSrbSinit, rspSrbSterm,
                             rspSrbCinstall, rspSrbCuninstall>;

void take(srbncltchn* self, const reqSrbRegister& request)
{
    srbsrep* server = srbchn_svrspec_receive(self) ? srbchn_srep_install(self, request.sctxt) : nullptr;
    // The peer is answered in either case; handle 0 tells it that the specification was unreadable
    // or the server could not be installed.
    const rspSrbRegister answer{.sctxt = request.sctxt, .shndl = server ? server->handle : 0};
    srbchn_send(self, answer, self->received.dscr.trace);
    std::printf("srbncltchn_srep_install(): %s:%s, sctxt %s, srep %s\n", str_text(&self->svrspec.first),
                str_text(&self->svrspec.second), format_handle(answer.sctxt).c_str(),
                format_handle(answer.shndl).c_str());
    if (server) {
        srbsrep_alive(server, &self->svrspec);
        srbsrep_unused(server); // the clients that searched for it may have gone meanwhile
    }
}

void take(srbncltchn* self, const reqSrbUnregister& request)
{
    // A handle that is not one of this channel's own servers gives null, and the request is
    // dropped without an answer.
    srbsrep* server = srbchn_own_server(self, request.shndl);
    if (!server)
        return;
    srbchn_send(self, rspSrbUnregister{.sctxt = request.sctxt}, server->trace);
    std::printf("srbncltchn_srep_uninstall(): sctxt %s, srep %s\n", format_handle(request.sctxt).c_str(),
                format_handle(request.shndl).c_str());
    srbchn_srep_uninstall(self, server);
}

void take(srbncltchn* self, const reqSrbSwrite& report)
{
    srbmsg_trace(&self->received.dscr, "srbncltchn");
    srbchn_recv(self, report);
}

// Overload resolution prefers the three exact overloads above, so this one gets the other four
// accepted types: rspSrbSinit, rspSrbSterm, rspSrbCinstall and rspSrbCuninstall.
void take(srbncltchn* self, const auto& answer)
{
    srbchn_recv(self, answer);
}

void srbncltchn_receive(srbncltchn* self)
{
    Accepted::dispatch(&self->received.dscr, [&](const auto& body) { take(self, body); });
}

/// Sends the next slice, or else pauses.
void srbncltchn_searchtmr_event(srbncltchn* self)
{
    // The chain stops at the first step that fails. An empty request means that the list has no
    // more to ask for, and it leads to the same pause as a channel that is not ready or a failed
    // send. After a successful send the timer stays off, since srbncltchn_written() carries on.
    Owned<srbmsgcont> request;
    const bool sent = self->ready && srbsvr_svr_searchreq(srbchn_getsvr(self), self, &request) >= 0 &&
                      srbmsgcont_dscrsize(&request) > 0 && srbchn_msg_send(self, &request) >= 0;
    if (!sent)
        kernel_timer_arm(&self->search_timer);
}

void srbncltchn_written(srbncltchn* self)
{
    // Read before srbchn_written(), after which `current` need no longer be the message that has
    // left.
    const bool was_search = self->current.dscr.code == reqSrbSearch::code;
    srbchn_written(self);
    // Going on after other messages too would start further chains of slices beside the running
    // one.
    if (was_search)
        srbncltchn_searchtmr_event(self);
}

srbncltchn* srbncltchn_construct(srbncltchn* self)
{
    assctxtN1_init(&self->search_mark);
    tmr_init(&self->search_timer, self, adapt<srbncltchn_searchtmr_event>);
    self->search_timer.period = search_pause_ms;
    // The first attempt comes 1000 ms after construction, and is repeated at that interval until
    // the channel is ready.
    kernel_timer_arm(&self->search_timer);
    return self;
}

void srbncltchn_destruct(srbncltchn* self)
{
    // The timer goes first, so that no search event can run on a channel that has lost its mark.
    tmr_term(&self->search_timer);
    assocN1_ctxt_term(srbncltchn_assocSrbCnct(), self);
}

} // namespace

VEK_CLASS(srbncltchn, srbnetchn, .construct = adapt<srbncltchn_construct>,
          .destruct = adapt<srbncltchn_destruct>);
constinit const srbnetchn_ops vspec_srbncltchn =
    srbnetchn_table(class_srbncltchn, {.accepts = Accepted::accepts,
                                       .receive = adapt<srbncltchn_receive>,
                                       .written = adapt<srbncltchn_written>});
VEK_PRODUCT(srbncltchn, longframe);

int srbncltchn_netclt_link(srbncltchn* self, netclt* connection)
{
    if (srbnetchn_link(self, connection) < 0)
        return -1;
    self->other_byte_order = connection->peer_flag != platform_getendian();
    return 0;
}

void srbncltchn_netclt_unlink(srbncltchn* self)
{
    srbnetchn_unlink(self);
}

} // namespace vek
