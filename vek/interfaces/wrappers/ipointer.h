// The wrappers and handlers for a pointer; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/ui/ipointer.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IPointerCnctHnd : public ClientHandler {
public:
    virtual void cbEnable(void* /*cookie*/, bool /*enabled*/) {}
};

class IPointerAcptHnd : public ServerHandler {
public:
    virtual void register_(void* cookie, cltpctxt* client, void* arg) = 0;
    virtual void unregister(void* cookie, cltpctxt* client) = 0;
    virtual bool getEnable(void* cookie, cltpctxt* client) = 0;
    virtual void deliver(void* cookie, cltpctxt* client, const str& text) = 0;
};

VEK_DECLARE_WRAPPERS(Pointer, ipointer);

} // namespace vek
