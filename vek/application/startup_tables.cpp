#include <vek/application/startup_tables.h>
#include <vek/data/dtype.h>
#include <vek/imglib/align/maximum_list.h>
#include <vek/imglib/pyramid.h>
#include <vek/imglib/regions/match.h>
#include <vek/imglib/regions/pools.h>
#include <vek/imglib/regions/region.h>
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
#include <vek/interfaces/ui/idisplay.h>
#include <vek/interfaces/ui/ilistbrowser.h>
#include <vek/interfaces/ui/ipointer.h>
#include <vek/interfaces/ui/iseqviewer.h>
#include <vek/interfaces/ui/isheet.h>
#include <vek/interfaces/ui/istrdisplay.h>
#include <vek/interfaces/ui/istrfillin.h>
#include <vek/objects/assoc.h>
#include <vek/objects/strman.h>

namespace vek {

namespace {

applman s_applman;

} // namespace

constinit prodtbl g_prodtbl{};

constinit SrbcltConfig ini_srbclt;
constinit AppmodregConfig ini_appmodreg;
constinit ApplmanConfig ini_applman;

constinit const sysmodule sysmodule_tbl[] = {
    {"g_dtypman", &class_dtypman, &g_dtypman, nullptr},
    {"g_prodtbl", &class_prodtbl, &g_prodtbl, prodhnd_tbl},
    {"g_ifacetbl", &class_ifacetbl, &g_ifacetbl, ifacehnd_tbl},
    {"g_srbclt", &class_srbclt, &g_srbclt, &ini_srbclt},
    {"g_appmodreg", &class_appmodreg, &g_appmodreg, &ini_appmodreg},
    {"s_applman", &class_applman, &s_applman, &ini_applman},
};

constinit prodentry prodhnd_tbl[] = {
    {&prodhnd_applcfg},      {&prodhnd_asslnk},         {&prodhnd_iactivatorChn},   {&prodhnd_ianainChn},
    {&prodhnd_ianaoutChn},   {&prodhnd_iapplctrlChn},   {&prodhnd_iconfigChn},      {&prodhnd_idiginChn},
    {&prodhnd_idigoutChn},   {&prodhnd_idisplayChn},    {&prodhnd_ilistbrowserChn}, {&prodhnd_imotorChn},
    {&prodhnd_inotifyChn},   {&prodhnd_ipointerChn},    {&prodhnd_iresultChn},      {&prodhnd_iseqviewerChn},
    {&prodhnd_isheetChn},    {&prodhnd_istrdisplayChn}, {&prodhnd_istrfillinChn},   {&prodhnd_istrinChn},
    {&prodhnd_itimerdrvChn}, {&prodhnd_itouchframeChn}, {&prodhnd_pfrep},           {&prodhnd_str},
    {&prodhnd_strpair},      {&prodhnd_bwvalpos},       {&prodhnd_imgregion},       {&prodhnd_imgpyrlvl},
    {&prodhnd_imgregmatch},  {&prodhnd_imgregionfeat},  {&prodhnd_imgrunlength},    {nullptr},
};

} // namespace vek
