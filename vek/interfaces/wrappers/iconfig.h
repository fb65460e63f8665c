// The wrappers and handlers for configuration; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/control/iconfig.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IConfigCnctHnd : public ClientHandler {
public:
    virtual void cbState(void* /*cookie*/, int16_t /*state*/) {}
};

class IConfigAcptHnd : public ServerHandler {
public:
    virtual int16_t getState(void* cookie, cltpctxt* client) = 0;
    virtual void begin(void* cookie, cltpctxt* client) = 0;
    virtual void prepare(void* cookie, cltpctxt* client) = 0;
    virtual void recur(void* cookie, cltpctxt* client) = 0;
    virtual void commit(void* cookie, cltpctxt* client) = 0;
    virtual void cancel(void* cookie, cltpctxt* client) = 0;
    virtual void update(void* cookie, cltpctxt* client, const mrcrd& selection, const mrcrd& value) = 0;
    virtual void query(void* cookie, cltpctxt* client, const mrcrd& selection) = 0;
};

VEK_DECLARE_WRAPPERS(Config, iconfig);

} // namespace vek
