// The wrappers and handlers for a digital input; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/devices/idigin.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IDiginCnctHnd : public ClientHandler {
public:
    virtual void cbState(void* /*cookie*/, bool /*state*/) {}
};

class IDiginAcptHnd : public ServerHandler {
public:
    virtual bool getState(void* cookie, cltpctxt* client) = 0;
};

VEK_DECLARE_WRAPPERS(Digin, idigin);

} // namespace vek
