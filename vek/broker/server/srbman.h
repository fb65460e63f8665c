// The base of a broker's three managers, each of which owns the channels of one kind of transport.
#pragma once

#include <vek/objects/objctreg.h>

namespace vek {

struct srbsvr;

struct srbman : objct {
    srbsvr* server;
};

VEK_DECLARE_ABSTRACT_CLASS(srbman);

/// Constructs a manager of that class for the server. 0 or -1.
int srbman_init(srbman* self, const objctspec* spec, srbsvr* server);

/// Starts an empty registry over the product handler of that name. False, after a message, if there is none.
bool srbman_registry_init(objctreg* registry, const char* product);

/// Prints the name of the registry's product and how many objects it holds.
void srbman_registry_print(const objctreg* registry);

/// Prints them all, and then destroys their objects, in the order given.
void srbman_registries_term(std::initializer_list<objctreg*> registries);

} // namespace vek
