#include <vek/data/dtype.h>
#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/control/iconfig.h>
#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/control/iresult.h>
#include <vek/interfaces/devices/ianain.h>
#include <vek/interfaces/devices/ianaout.h>
#include <vek/interfaces/devices/idigin.h>
#include <vek/interfaces/devices/idigout.h>
#include <vek/interfaces/devices/imotor.h>
#include <vek/interfaces/devices/istrin.h>
#include <vek/interfaces/devices/itimerdrv.h>
#include <vek/interfaces/devices/itouchframe.h>
#include <vek/interfaces/table.h>
#include <vek/interfaces/tools/pfrep.h>
#include <vek/interfaces/ui/iactivator.h>
#include <vek/interfaces/ui/idataviewer.h>
#include <vek/interfaces/ui/idisplay.h>
#include <vek/interfaces/ui/ilistbrowser.h>
#include <vek/interfaces/ui/ipointer.h>
#include <vek/interfaces/ui/iseqviewer.h>
#include <vek/interfaces/ui/isheet.h>
#include <vek/interfaces/ui/istrdisplay.h>
#include <vek/interfaces/ui/istrfillin.h>

#include <support/client_kernel.h>

#include <stdexcept>

namespace vek::test {

namespace {

std::vector<prodentry> products_with(std::initializer_list<const prodhnd*> more)
{
    std::vector<prodentry> table{{&prodhnd_iactivatorChn},  {&prodhnd_ianainChn},
                                 {&prodhnd_ianaoutChn},     {&prodhnd_iapplctrlChn},
                                 {&prodhnd_iconfigChn},     {&prodhnd_idataviewerChn},
                                 {&prodhnd_idiginChn},      {&prodhnd_idigoutChn},
                                 {&prodhnd_idisplayChn},    {&prodhnd_ilistbrowserChn},
                                 {&prodhnd_imotorChn},      {&prodhnd_inotifyChn},
                                 {&prodhnd_ipointerChn},    {&prodhnd_iresultChn},
                                 {&prodhnd_iseqviewerChn},  {&prodhnd_isheetChn},
                                 {&prodhnd_istrdisplayChn}, {&prodhnd_istrfillinChn},
                                 {&prodhnd_istrinChn},      {&prodhnd_itimerdrvChn},
                                 {&prodhnd_itouchframeChn}, {&prodhnd_pfrep}};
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
