// The record that a tool keeps for each of its clients. A tool that needs more derives its own class and
// product.
#pragma once

#include <vek/objects/objcthnd.h>

namespace vek {

enum class PfrepState : uint16_t {
    Passive,
    Active,  ///< value events reach the client
    Leaving, ///< destroyed in a hook or callback, and kept only until that returns
};

/// Its key is the client's context.
struct pfrep : objct {
    uint32_t handle; ///< what the tool's register hook gave; 0 while the client is not registered
    PfrepState state;
    bool32 enable;

    bool attached;  ///< the client's `server_data` points here
    bool parting;   ///< the tool is being told that this is its last active client
    uint32_t holds; ///< calls in progress that will look at the record again
};

VEK_DECLARE_CLASS(pfrep, objct_ops);
VEK_DECLARE_PRODUCT(pfrep);

pfrep* pfrep_construct(pfrep* self);
void pfrep_destruct(pfrep* self);

} // namespace vek
