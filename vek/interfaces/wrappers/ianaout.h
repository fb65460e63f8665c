// The wrappers and handlers for an analog output; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/devices/ianaout.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IAnaoutCnctHnd : public ClientHandler {
public:
    virtual void cbValue(void* /*cookie*/, double /*value*/) {}
};

class IAnaoutAcptHnd : public ServerHandler {
public:
    virtual double getValue(void* cookie, cltpctxt* client) = 0;
    virtual void setValue(void* cookie, cltpctxt* client, double value) = 0;
};

VEK_DECLARE_WRAPPERS(Anaout, ianaout);

} // namespace vek
