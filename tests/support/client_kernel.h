// A kernel that is a broker's client, as an application's is, but without modules and a configuration.
//
//     Broker broker;
//     ClientKernel kernel(broker.name());     // and the same in each child, which is handed the name
#pragma once

#include <vek/broker/client/srbclt.h>
#include <vek/objects/prodreg.h>

#include <support/kernel.h>

namespace vek::test {

/// Has the data types, all interfaces and all the library's products. Make ports after it, so that they
/// end first. If the broker cannot be reached, the constructor throws.
class ClientKernel {
public:
    explicit ClientKernel(std::string broker, std::initializer_list<const prodhnd*> more_products = {});

    void stop() { kernel_.stop(); }

private:
    std::string broker_;
    SrbcltConfig config_;
    std::vector<prodentry> products_;
    prodtbl product_table_;
    TestKernel kernel_;
};

} // namespace vek::test
