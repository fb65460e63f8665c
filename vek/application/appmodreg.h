// The module registry: the system module that loads and starts every application module of one directory.
//
// Modules are loaded in the order of their names, regardless of case, and are started and also stopped in
// that order. One that cannot be loaded or started is named in a message and harms no other.
#pragma once

#include <vek/application/appmodule.h>

namespace vek {

/// The construction argument.
struct AppmodregConfig {
    const char* directory = "module"; ///< empty for no modules
};

struct appmodreg : objct {
    list modules;
};

VEK_DECLARE_CLASS(appmodreg, objct_ops);

extern appmodreg g_appmodreg;

/// Never fails.
appmodreg* appmodreg_construct(appmodreg* self, const AppmodregConfig* config);

/// Stops the modules that are running. Their libraries stay loaded.
void appmodreg_destruct(appmodreg* self);

} // namespace vek
