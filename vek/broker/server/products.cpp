// The product handlers that a broker needs and an application does not.
#include <vek/broker/peering/srbncltchn.h>
#include <vek/broker/peering/srbnsvrchn.h>
#include <vek/broker/peering/srbnsvrcrep.h>
#include <vek/broker/peering/srbnsvrrly.h>
#include <vek/broker/server/srblocchn.h>
#include <vek/broker/server/srbloccrep.h>
#include <vek/broker/server/srblocrly.h>
#include <vek/broker/server/srbsvr.h>

namespace vek {

// clang-format off
constinit prodentry srbsvr_products[] = {
    {&prodhnd_msgchn},
    {&prodhnd_netchn}, {&prodhnd_netclt},
    {&prodhnd_srbmsgcont}, {&prodhnd_srbservc}, {&prodhnd_srbcnct}, {&prodhnd_srbsrep},
    {&prodhnd_srblocchn}, {&prodhnd_srbloccrep}, {&prodhnd_srblocrly},
    {&prodhnd_srbncltchn}, {&prodhnd_srbnsvrchn}, {&prodhnd_srbnsvrcrep}, {&prodhnd_srbnsvrrly},
    {},
};
// clang-format on

} // namespace vek
