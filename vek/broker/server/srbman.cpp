/*
 * Holds what managers share: the pointer to their server, and the setup, count and teardown of
 * their registries.
 */
#include <vek/broker/server/srbman.h>

#include <cstdio>

namespace vek {

namespace {

srbman* srbman_construct(srbman* self)
{
    self->server = nullptr;
    return self;
}

} // namespace

VEK_ABSTRACT_CLASS(srbman, objct, .construct = adapt<srbman_construct>);

// The class's constructor runs before the server is set, so it finds null there and must not use
// it.
int srbman_init(srbman* self, const objctspec* spec, srbsvr* server)
{
    if (!construct(spec, self, nullptr))
        return -1;
    self->server = server;
    return 0;
}

bool srbman_registry_init(objctreg* registry, const char* product)
{
    objctreg_init(registry, objcthnd_find(product));
    return registry->handler != nullptr;
}

// Needs a registry whose handler was found, as the name is read from it.
void srbman_registry_print(const objctreg* registry)
{
    std::printf("%s: %u\n", registry->handler->name, registry->objects.count);
}

void srbman_registries_term(std::initializer_list<objctreg*> registries)
{
    // The counts are all printed first, so destroying one registry's objects cannot change what is
    // shown for another.
    for (const objctreg* registry : registries)
        srbman_registry_print(registry);
    for (objctreg* registry : registries)
        objctreg_term(registry);
}

} // namespace vek
