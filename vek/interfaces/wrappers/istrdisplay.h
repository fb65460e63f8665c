// The wrappers and handlers for a string display; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/ui/istrdisplay.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IStrdisplayCnctHnd : public ClientHandler {
public:
    virtual void cbEnable(void* /*cookie*/, bool /*enabled*/) {}
    virtual void cbValue(void* /*cookie*/, const str& /*value*/) {}
};

class IStrdisplayAcptHnd : public ServerHandler {
public:
    virtual void register_(void* cookie, cltpctxt* client, void* arg) = 0;
    virtual void unregister(void* cookie, cltpctxt* client) = 0;
    virtual void release(void* cookie, cltpctxt* client) = 0;
    virtual void suppress(void* cookie, cltpctxt* client) = 0;
    virtual bool getEnable(void* cookie, cltpctxt* client) = 0;
    virtual Str getInfo(void* cookie, cltpctxt* client) = 0;
    virtual Str getValue(void* cookie, cltpctxt* client) = 0;
};

VEK_DECLARE_WRAPPERS(Strdisplay, istrdisplay);

} // namespace vek
