// The transports' products, registered for the length of a test.
#pragma once

#include <vek/objects/prodreg.h>
#include <vek/transport/msgchn.h>
#include <vek/transport/netchn.h>
#include <vek/transport/netclt.h>

#include <support/kernel.h>

namespace vek::test {

struct TransportKernel {
    prodentry products[4] = {{&prodhnd_msgchn}, {&prodhnd_netchn}, {&prodhnd_netclt}, {}};
    prodtbl table;
    TestKernel kernel{{{"products", &class_prodtbl, &table, products}}};
};

} // namespace vek::test
