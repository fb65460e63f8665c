/*
 * Leads an accepted connection from its socket to the server's user and out again. netchn_start()
 * only queues an event; when that runs, the user is asked, the connection is started, and
 * netchn_onstart() reports it as running. A close, error or timeout goes through end(), which
 * detaches the channel from its server. netchn_finish() is the silent way out, and also the
 * destructor.
 */
#include <vek/kernel/kernel.h>
#include <vek/transport/netsvr.h>

#include <cstdio>

namespace vek {

namespace {

void end(netchn* self, int notify)
{
    // The connection is finished and the state Idle before the server hears of it. Callers do not
    // touch the channel afterwards.
    netio_finish(self);
    self->state = NetchnState::Idle;
    netsvr_detach(self->server, self, notify);
}

void fail(netchn* self, const char* reason)
{
    std::printf("netchn %s\n", reason);
    end(self, true);
}

void netchn_start_event(netchn* self)
{
    if (self->state != NetchnState::Starting)
        return;
    const netsvr_user* user = self->server->user;
    const int accepted = user->table->cbAttchReq(user->context, self->server, self);
    // The user may have finished the channel inside cbAttchReq, so the state is tested again. A
    // refusal ends it with `notify` 0, a failed start with the user's non-zero answer.
    if (self->state == NetchnState::Starting && (!accepted || netio_start(self) < 0))
        end(self, accepted);
}

void netchn_onstart(netchn* self)
{
    self->state = NetchnState::Running;
    const netsvr_user* user = self->server->user;
    user->table->cbAttchAckn(user->context, self->server, self);
}

void netchn_onclose(netchn* self)
{
    std::printf("netchn closed %d\n", self->socket.handle);
    end(self, true);
}

netchn* netchn_construct(netchn* self)
{
    self->start_event = {self, adapt<netchn_start_event>};
    tmr_init(&self->stand_in, self, adapt<netchn_start_event>);
    self->server = nullptr;
    self->peer = {};
    self->state = NetchnState::Idle;
    return self;
}

} // namespace

VEK_CLASS(netchn, netio, .construct = adapt<netchn_construct>, .destruct = adapt<netchn_finish>);
constinit const netio_ops vspec_netchn =
    extend<netio_ops>(objct_table(class_netchn),
                      {
                          .onstart = adapt<netchn_onstart>,
                          .onclose = adapt<netchn_onclose>,
                          .trm_error = [](netio* self) { fail(static_cast<netchn*>(self), "write error"); },
                          .trm_tmout = [](netio* self) { fail(static_cast<netchn*>(self), "write timeout"); },
                          .rcv_error = [](netio* self) { fail(static_cast<netchn*>(self), "read error"); },
                          .rcv_tmout = [](netio* self) { fail(static_cast<netchn*>(self), "read timeout"); },
                      });
VEK_PRODUCT(netchn, nullframe);

int netchn_start(netchn* self, netsvr* server, Socket handle)
{
    if (self->state != NetchnState::Idle || sock_attchhndl(&self->socket, handle, false) < 0)
        return -1;
    sock_getpeer(&self->socket, &self->peer);
    std::printf("netchn_start(): %s\n", inetaddr_text(&self->peer).data());
    self->server = server;
    self->state = NetchnState::Starting;
    // The result is not needed: if the queue is full, the timer brings the same function.
    kernel_event_post(self, &self->start_event, &self->stand_in);
    return 0;
}

void netchn_finish(netchn* self)
{
    std::printf("netchn_finish(): %s\n", inetaddr_text(&self->peer).data());
    // Only a starting channel can have its event outstanding. Left queued, it would reach a
    // channel that may be gone.
    if (self->state == NetchnState::Starting)
        kernel_event_withdraw(self, &self->start_event, &self->stand_in);
    netio_finish(self);
    self->server = nullptr;
    self->state = NetchnState::Idle;
}

} // namespace vek
