// A motor: clients command it and watch it move.
//
// What the numbers mean, their units included, is for a server and its clients to agree on. No event carries
// the constraints, the range or the two speeds, so a remote client sees them as they were when the server
// opened or the connection was made.
#pragma once

#include <vek/geometry/pair.h>
#include <vek/interfaces/port.h>

namespace vek {

struct imotorSvrp : svrp {
    GetterOp<uint32_t> getConstraints;
    GetterOp<dpair> getPosRange;
    GetterOp<double> getSpeedMax;
    GetterOp<int16_t> getState;
    GetterOp<bool32> getMove;
    GetterOp<double> getPosition;
    GetterOp<double> getSpeed;
    RequestOp<double> run;
    RequestOp<double, double> gotoabs;
    RequestOp<double, double> gotorel;
    RequestOp<> stop;
};

Callback imotor_cbState_dflt, imotor_cbMove_dflt, imotor_cbPosition_dflt, imotor_cbDone_dflt,
    imotor_cbFault_dflt;

struct imotorCltp : cltp {
    cltp_callback cbState = imotor_cbState_dflt;
    cltp_callback cbMove = imotor_cbMove_dflt;
    cltp_callback cbPosition = imotor_cbPosition_dflt;
    cltp_callback cbDone = imotor_cbDone_dflt; ///< a movement has ended
    cltp_callback cbFault = imotor_cbFault_dflt;
};

struct imotorCltpctxt : cltpctxt {
    double first;
    double second;
};

// Declares imotor_init, imotor_term.
VEK_DECLARE_INTERFACE(imotor);

// For clients.

int imotor_getConstraints(const imotorCltp* port, void* client, uint32_t* constraints);
int imotor_getPosRange(const imotorCltp* port, void* client, dpair* range);
int imotor_getSpeedMax(const imotorCltp* port, void* client, double* speed);
int imotor_getState(const imotorCltp* port, void* client, int16_t* state);
int imotor_getMove(const imotorCltp* port, void* client, bool32* moving);
int imotor_getPosition(const imotorCltp* port, void* client, double* position);
int imotor_getSpeed(const imotorCltp* port, void* client, double* speed);
int imotor_run(const imotorCltp* port, void* client, double value);
int imotor_gotoabs(const imotorCltp* port, void* client, double first, double second);
int imotor_gotorel(const imotorCltp* port, void* client, double first, double second);
int imotor_stop(const imotorCltp* port, void* client);

// For servers.

void imotor_cbState(const imotorSvrp* port, void* server, cltpctxt* client);
void imotor_cbMove(const imotorSvrp* port, void* server, cltpctxt* client);
void imotor_cbPosition(const imotorSvrp* port, void* server, cltpctxt* client);
void imotor_cbDone(const imotorSvrp* port, void* server, cltpctxt* client);
void imotor_cbFault(const imotorSvrp* port, void* server, cltpctxt* client);

} // namespace vek
