// The wrappers and handlers for a source of text; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/devices/istrin.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IStrinCnctHnd : public ClientHandler {
public:
    virtual void cbValue(void* /*cookie*/, const str& /*value*/) {}
};

class IStrinAcptHnd : public ServerHandler {
public:
    virtual Str getValue(void* cookie, cltpctxt* client) = 0;
};

VEK_DECLARE_WRAPPERS(Strin, istrin);

} // namespace vek
