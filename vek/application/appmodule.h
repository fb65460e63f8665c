// Application modules: shared libraries named <name>.vekm that bring classes into a process.
//
// A module exports <name>_getmodule(), which gives its own table of system modules. For the usual module that
// takes one line, and vek_add_module() builds it:
//
//     VEK_MODULE(lighting, prodhnd_lamp, prodhnd_dimmer);
#pragma once

#include <vek/application/applreg.h>
#include <vek/kernel/sysmodule.h>
#include <vek/objects/prodreg.h>

namespace vek {

struct appmodule {
    const char* name; ///< for messages
    const sysmodule* begin;
    const sysmodule* end;

    // The rest is the framework's.
    lnode link;
    mutable bool started;
};

/// Starts the module's table in order. 0, also if it is running already; or -1 after a message, with the
/// entries that had started stopped again.
int appmodule_startup(const appmodule* self);

/// Stops the entries of a running module, last first.
void appmodule_shutdown(const appmodule* self);

/// A module made of `count` parts, each a product or a system module. It registers the products, starts the
/// system modules, and then registers as classes those products that make application objects.
template <size_t count>
class ModuleOf : public appmodule {
public:
    template <class... Parts>
    explicit ModuleOf(const char* module_name, const Parts&... parts)
        : appmodule{module_name, table_, table_, {}, false}
    {
        add(sysmodule{"prodtbl", &class_prodtbl, &product_table_, products_});
        (add(parts), ...);
        add(sysmodule{"appltbl", &class_appltbl, &class_table_, classes_});
    }

    ModuleOf(const ModuleOf&) = delete;
    ModuleOf& operator=(const ModuleOf&) = delete;

private:
    void add(const sysmodule& part) { table_[end++ - begin] = part; }

    void add(const prodhnd& product)
    {
        products_[product_count_++].handler = &product;
        if (makes_applobjcts(&product))
            classes_[class_count_++].name = product.name;
    }

    sysmodule table_[count + 2]{};
    prodtbl product_table_{};
    appltbl class_table_{};
    prodentry products_[count + 1]{};
    applclass classes_[count + 1]{};
    size_t product_count_ = 0;
    size_t class_count_ = 0;
};

template <class... Parts>
ModuleOf(const char*, const Parts&...) -> ModuleOf<sizeof...(Parts)>;

} // namespace vek

/// Defines the entry of <name>.vekm. What follows the name are the parts of a ModuleOf.
#define VEK_MODULE(name, ...)                                                                                \
    extern "C" [[gnu::visibility("default")]] ::vek::appmodule* name##_getmodule()                           \
    {                                                                                                        \
        static ::vek::ModuleOf descriptor(#name, __VA_ARGS__);                                               \
        return &descriptor;                                                                                  \
    }                                                                                                        \
    static_assert(true, "a semicolon follows")
