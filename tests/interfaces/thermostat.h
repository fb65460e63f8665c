// An interface that an application has declared for itself, outside the library's namespace.
#pragma once

#include <vek/broker/client/ifacereg.h>
#include <vek/data/mrcrd.h>
#include <vek/interfaces/port.h>

namespace plant {

// The argument types line up with the entries in thermostat.cpp: aim takes a double and a bool32,
// which come from target and quickly in that order.
struct ithermostatSvrp : vek::svrp {
    vek::GetterOp<double> getTemperature;
    vek::RequestOp<double, vek::bool32> aim;
    vek::RequestOp<const vek::str*> history;
};

// They are the default member initialisers below, so a port that sets just one callback keeps the
// default for the other.
vek::Callback ithermostat_cbTemperature_dflt, ithermostat_cbAlarm_dflt;

struct ithermostatCltp : vek::cltp {
    vek::cltp_callback cbTemperature = ithermostat_cbTemperature_dflt;
    vek::cltp_callback cbAlarm = ithermostat_cbAlarm_dflt;
};

// The description in thermostat.cpp points at these members: history is the result table of the
// query that takes day, and alarm belongs to cbAlarm.
struct ithermostatCltpctxt : vek::cltpctxt {
    double target;
    vek::bool32 quickly;
    vek::str day;
    vek::mrcrd history;
    vek::str alarm;
};

VEK_DECLARE_INTERFACE(ithermostat);
extern vek::ifacehnd thermostat_interface;

int ithermostat_getTemperature(const ithermostatCltp* port, void* client, double* temperature);
int ithermostat_aim(const ithermostatCltp* port, void* client, double target, vek::bool32 quickly);
int ithermostat_history(const ithermostatCltp* port, void* client, const vek::str* day);
// The int that ithermostat_history returns carries no table; the table is read here in a second
// step.
void ithermostat_history_readres(const ithermostatCltp* port, void* client, vek::mrcrd* result);
const vek::str* ithermostat_getAlarm(const ithermostatCltp* port, void* client);

void ithermostat_history_setres(vek::cltpctxt* client, const vek::mrcrd* result);
void ithermostat_setAlarm(const ithermostatSvrp* port, void* server, vek::cltpctxt* client,
                          const vek::str* data);
void ithermostat_cbTemperature(const ithermostatSvrp* port, void* server, vek::cltpctxt* client);
void ithermostat_cbAlarm(const ithermostatSvrp* port, void* server, vek::cltpctxt* client);

} // namespace plant
