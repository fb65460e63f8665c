#include <vek/application/startup_tables.h>
#include <vek/data/dtype.h>
#include <vek/interfaces/table.h>
#include <vek/interfaces/ui/idataviewer.h>

#include <support/client_kernel.h>

#include <stdexcept>

namespace vek::test {

namespace {

std::vector<prodentry> products_with(std::initializer_list<const prodhnd*> more)
{
    std::vector<prodentry> table{{&prodhnd_idataviewerChn}};
    for (const prodentry* entry = prodhnd_tbl; entry->handler; ++entry)
        table.push_back({entry->handler});
    for (const prodhnd* product : more)
        table.push_back({product});
    table.push_back({});
    return table;
}

} // namespace

ClientKernel::ClientKernel(std::string broker, std::initializer_list<const prodhnd*> more_products)
    : broker_(std::move(broker)), config_{broker_.c_str()}, products_(products_with(more_products)),
      kernel_({{"types", &class_dtypman, &g_dtypman, nullptr},
               {"products", &class_prodtbl, &product_table_, products_.data()},
               {"interfaces", &class_ifacetbl, &g_ifacetbl, ifacehnd_tbl},
               {"client", &class_srbclt, &g_srbclt, &config_}})
{
    if (!kernel_.started())
        throw std::runtime_error("no link to the broker '" + broker_ + "'");
}

} // namespace vek::test
