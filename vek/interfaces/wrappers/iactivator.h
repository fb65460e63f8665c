// The wrappers and handlers for an activator; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/ui/iactivator.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IActivatorCnctHnd : public ClientHandler {
public:
    virtual void cbEnable(void* /*cookie*/, bool /*enabled*/) {}
};

class IActivatorAcptHnd : public ServerHandler {
public:
    virtual void register_(void* cookie, cltpctxt* client, void* arg) = 0;
    virtual void unregister(void* cookie, cltpctxt* client) = 0;
    virtual bool getEnable(void* cookie, cltpctxt* client) = 0;
    virtual void activate(void* cookie, cltpctxt* client) = 0;
};

VEK_DECLARE_WRAPPERS(Activator, iactivator);

} // namespace vek
