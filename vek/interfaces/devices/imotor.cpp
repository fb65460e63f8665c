#include <vek/interfaces/devices/imotor.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct Motor : Protocol<imotorSvrp, imotorCltp, imotorCltpctxt> {
    using Requests = List<Request<&Svrp::run, Field<&Context::first>>,                              // 1
                          Request<&Svrp::gotoabs, Field<&Context::first>, Field<&Context::second>>, // 2
                          Request<&Svrp::gotorel, Field<&Context::first>, Field<&Context::second>>, // 3
                          Request<&Svrp::stop>>;                                                    // 4
    using Events = List<ValueEvent<&Cltp::cbState, &Svrp::getState>,                                // 13
                        ValueEvent<&Cltp::cbMove, &Svrp::getMove>,                                  // 14
                        ValueEvent<&Cltp::cbPosition, &Svrp::getPosition>,                          // 15
                        SignalEvent<&Cltp::cbDone>,                                                 // 16
                        SignalEvent<&Cltp::cbFault>>;                                               // 17
    using State = List<Cached<&Svrp::getConstraints>, Cached<&Svrp::getPosRange>, Cached<&Svrp::getSpeedMax>,
                       Cached<&Svrp::getState>, CachedFlag<&Svrp::getMove>, Cached<&Svrp::getPosition>,
                       Cached<&Svrp::getSpeed>>;
};

} // namespace

VEK_INTERFACE(imotor, Motor);

VEK_CALL(Motor, imotor_getConstraints, getConstraints, 1);
VEK_CALL(Motor, imotor_getPosRange, getPosRange, 1);
VEK_CALL(Motor, imotor_getSpeedMax, getSpeedMax, 1);
VEK_CALL(Motor, imotor_getState, getState, 1);
VEK_CALL(Motor, imotor_getMove, getMove, 1);
VEK_CALL(Motor, imotor_getPosition, getPosition, 1);
VEK_CALL(Motor, imotor_getSpeed, getSpeed, 1);
VEK_CALL(Motor, imotor_run, run, 1);
VEK_CALL(Motor, imotor_gotoabs, gotoabs, 2);
VEK_CALL(Motor, imotor_gotorel, gotorel, 2);
VEK_CALL(Motor, imotor_stop, stop, 0);

VEK_EVENT(Motor, imotor_cbState, cbState);
VEK_EVENT(Motor, imotor_cbMove, cbMove);
VEK_EVENT(Motor, imotor_cbPosition, cbPosition);
VEK_EVENT(Motor, imotor_cbDone, cbDone);
VEK_EVENT(Motor, imotor_cbFault, cbFault);

} // namespace vek
