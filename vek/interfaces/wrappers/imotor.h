// The wrappers and handlers for a motor; wrapper.h says how they are used.
#pragma once

#include <vek/interfaces/devices/imotor.h>
#include <vek/interfaces/wrappers/wrapper.h>

namespace vek {

class IMotorCnctHnd : public ClientHandler {
public:
    virtual void cbState(void* /*cookie*/, int16_t /*state*/) {}
    virtual void cbMove(void* /*cookie*/, bool /*moving*/) {}
    virtual void cbPosition(void* /*cookie*/, double /*position*/) {}
    virtual void cbDone(void* /*cookie*/) {}
    virtual void cbFault(void* /*cookie*/) {}
};

class IMotorAcptHnd : public ServerHandler {
public:
    virtual uint32_t getConstraints(void* cookie, cltpctxt* client) = 0;
    virtual dpair getPosRange(void* cookie, cltpctxt* client) = 0;
    virtual double getSpeedMax(void* cookie, cltpctxt* client) = 0;
    virtual int16_t getState(void* cookie, cltpctxt* client) = 0;
    virtual bool getMove(void* cookie, cltpctxt* client) = 0;
    virtual double getPosition(void* cookie, cltpctxt* client) = 0;
    virtual double getSpeed(void* cookie, cltpctxt* client) = 0;
    virtual void run(void* cookie, cltpctxt* client, double value) = 0;
    virtual void gotoabs(void* cookie, cltpctxt* client, double first, double second) = 0;
    virtual void gotorel(void* cookie, cltpctxt* client, double first, double second) = 0;
    virtual void stop(void* cookie, cltpctxt* client) = 0;
};

VEK_DECLARE_WRAPPERS(Motor, imotor);

} // namespace vek
