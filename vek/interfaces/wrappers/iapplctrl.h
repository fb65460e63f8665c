// The wrappers and handlers for application control; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IApplctrlCnctHnd : public ClientHandler {};

class IApplctrlAcptHnd : public ServerHandler {
public:
    virtual void shutdown(void* cookie, cltpctxt* client) = 0;
    virtual void start(void* cookie, cltpctxt* client, const mstrpair& selection) = 0;
    virtual void stop(void* cookie, cltpctxt* client, const mstrpair& selection) = 0;
    virtual void restart(void* cookie, cltpctxt* client, const mstrpair& selection) = 0;
    virtual void set_verbose(void* cookie, cltpctxt* client, const mstrpair& selection, bool verbose) = 0;
    virtual void query_class(void* cookie, cltpctxt* client, const mstr& classes) = 0;
    virtual void query_objct(void* cookie, cltpctxt* client, const mstrpair& selection) = 0;
    virtual void query_attr(void* cookie, cltpctxt* client, const strpair& objct,
                            const mstrpair& attributes) = 0;
};

VEK_DECLARE_WRAPPERS(Applctrl, iapplctrl);

} // namespace vek
