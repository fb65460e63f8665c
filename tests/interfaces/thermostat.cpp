/*
 * Defines the functions declared in thermostat.h from one description, the Thermostat struct. The
 * macros below name that struct together with a member of its server or client port, and this
 * member ties a function to its request, query or event in the description.
 */
#include "thermostat.h"

#include <vek/interfaces/kit/protocol.h>

namespace plant {

namespace {

using namespace vek::kit;

struct Thermostat : Protocol<ithermostatSvrp, ithermostatCltp, ithermostatCltpctxt> {
    using Requests = List<Request<&Svrp::aim, Field<&Context::target>, Flag<&Context::quickly>>,
                          Query<&Svrp::history, ResultTable<&Context::history>, Field<&Context::day>>>;
    using Events = List<ValueEvent<&Cltp::cbTemperature, &Svrp::getTemperature>,
                        ClientEvent<&Cltp::cbAlarm, &Context::alarm>>;
    using State = List<Cached<&Svrp::getTemperature>>;
};

} // namespace

VEK_INTERFACE(ithermostat, Thermostat);
constinit vek::ifacehnd thermostat_interface = VEK_IFACEHND(ithermostat);

// The last number counts the arguments after port and client, so aim has 2, for target and
// quickly.
VEK_CALL(Thermostat, ithermostat_getTemperature, getTemperature, 1);
VEK_CALL(Thermostat, ithermostat_aim, aim, 2);
VEK_CALL(Thermostat, ithermostat_history, history, 1);
VEK_READ_RESULT(Thermostat, ithermostat_history_readres, history);
VEK_SET_RESULT(Thermostat, ithermostat_history_setres, history);

VEK_EVENT(Thermostat, ithermostat_cbTemperature, cbTemperature);
VEK_EVENT(Thermostat, ithermostat_cbAlarm, cbAlarm);
VEK_EVENT_DATA(Thermostat, ithermostat_getAlarm, ithermostat_setAlarm, cbAlarm);

} // namespace plant
