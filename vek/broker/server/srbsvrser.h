// The broker server's serialisation port. It only writes: onto its owner's stack.
#pragma once

#include <vek/objects/serport.h>

namespace vek {

struct srbsvr;

struct srbsvrser : serport {
    srbsvr* owner;
};

VEK_DECLARE_CLASS(srbsvrser, serport_ops);

/// 0 or -1.
int srbsvrser_init(srbsvrser* self, srbsvr* owner);
void srbsvrser_term(srbsvrser* self);

} // namespace vek
