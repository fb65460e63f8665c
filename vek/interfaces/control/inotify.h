// Notifications: tables that a server sends to one client, or to all.
//
// The server sets the table and then raises the event for the same clients. A client reads or copies it in
// its callback, after which it is empty again. What `enable` means is up to the server.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/interfaces/port.h>

namespace vek {

using inotifyInfo = mrcrd;

void inotifyInfo_init(inotifyInfo* self);
void inotifyInfo_term(inotifyInfo* self);
void inotifyInfo_clear(inotifyInfo* self);
void inotifyInfo_copy(inotifyInfo* self, const inotifyInfo* source);
int inotifyInfo_equal(const inotifyInfo* a, const inotifyInfo* b);

struct inotifySvrp : svrp {
    RequestOp<bool32> enable;
};

Callback inotify_cbInfo_dflt;

struct inotifyCltp : cltp {
    cltp_callback cbInfo = inotify_cbInfo_dflt;
};

struct inotifyCltpctxt : cltpctxt {
    bool32 on;
    inotifyInfo info;
};

// Declares inotify_init, inotify_term.
VEK_DECLARE_INTERFACE(inotify);

// For clients.

int inotify_enable(const inotifyCltp* port, void* client, bool32 on);
const inotifyInfo* inotify_getInfo(const inotifyCltp* port, void* client);

// For servers.

void inotify_setInfo(const inotifySvrp* port, void* server, cltpctxt* client, const inotifyInfo* data);
void inotify_cbInfo(const inotifySvrp* port, void* server, cltpctxt* client);

} // namespace vek
