// What an application starts, and in which order: the data types, the products, the interfaces, the link to
// the broker, the modules, and last the manager, which needs them all. It stops in reverse.
#pragma once

#include <vek/application/applman.h>
#include <vek/application/appmodreg.h>
#include <vek/broker/client/srbclt.h>

namespace vek {

extern const sysmodule sysmodule_tbl[6];

/// The library's products, ended by a null handler. A module that wants channels of the data viewer brings
/// `prodhnd_idataviewerChn` itself.
extern prodentry prodhnd_tbl[];
extern prodtbl g_prodtbl;

/// The arguments of the system modules, which vekapp_init() fills in.
extern SrbcltConfig ini_srbclt;
extern AppmodregConfig ini_appmodreg;
extern ApplmanConfig ini_applman;

} // namespace vek
