// The wrappers and handlers for notifications; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class INotifyCnctHnd : public ClientHandler {
public:
    virtual void cbInfo(void* /*cookie*/) {}
};

class INotifyAcptHnd : public ServerHandler {
public:
    virtual void enable(void* cookie, cltpctxt* client, bool on) = 0;
};

VEK_DECLARE_WRAPPERS(Notify, inotify);

} // namespace vek
