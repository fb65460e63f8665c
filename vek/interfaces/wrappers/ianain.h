// The wrappers and handlers for an analog input; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/devices/ianain.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IAnainCnctHnd : public ClientHandler {
public:
    virtual void cbValue(void* /*cookie*/, double /*value*/) {}
};

class IAnainAcptHnd : public ServerHandler {
public:
    virtual double getValue(void* cookie, cltpctxt* client) = 0;
};

VEK_DECLARE_WRAPPERS(Anain, ianain);

} // namespace vek
