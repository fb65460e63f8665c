// The wrappers and handlers for a digital output; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/devices/idigout.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IDigoutCnctHnd : public ClientHandler {
public:
    virtual void cbState(void* /*cookie*/, bool /*state*/) {}
};

class IDigoutAcptHnd : public ServerHandler {
public:
    virtual bool getState(void* cookie, cltpctxt* client) = 0;
    virtual void setState(void* cookie, cltpctxt* client, bool state) = 0;
};

VEK_DECLARE_WRAPPERS(Digout, idigout);

} // namespace vek
