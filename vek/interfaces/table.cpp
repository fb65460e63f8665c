/*
 * Gathers the handles of the interfaces in one array, closed by an empty entry. The header
 * declares the array without a size, so code elsewhere cannot take its length from the type.
 */
#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/control/iconfig.h>
#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/devices/ianain.h>
#include <vek/interfaces/devices/ianaout.h>
#include <vek/interfaces/devices/idigin.h>
#include <vek/interfaces/devices/idigout.h>
#include <vek/interfaces/devices/imotor.h>
#include <vek/interfaces/devices/istrin.h>
#include <vek/interfaces/devices/itouchframe.h>
#include <vek/interfaces/table.h>
#include <vek/interfaces/ui/iactivator.h>
#include <vek/interfaces/ui/ilistbrowser.h>
#include <vek/interfaces/ui/ipointer.h>
#include <vek/interfaces/ui/istrdisplay.h>
#include <vek/interfaces/ui/istrfillin.h>

namespace vek {

// A new interface goes before the empty entry, which must stay last. constinit has the table
// filled before any dynamic initializer can run.
constinit ifacehnd ifacehnd_tbl[] = {
    VEK_IFACEHND(iactivator), VEK_IFACEHND(ianain),  VEK_IFACEHND(ianaout),     VEK_IFACEHND(iapplctrl),
    VEK_IFACEHND(iconfig),    VEK_IFACEHND(idigin),  VEK_IFACEHND(idigout),     VEK_IFACEHND(ilistbrowser),
    VEK_IFACEHND(imotor),     VEK_IFACEHND(inotify), VEK_IFACEHND(ipointer),    VEK_IFACEHND(istrdisplay),
    VEK_IFACEHND(istrfillin), VEK_IFACEHND(istrin),  VEK_IFACEHND(itouchframe), {},
};

} // namespace vek
