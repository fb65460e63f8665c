/*
 * Defines the class and product of the plain client record, which starts passive, its base kept
 * and the rest zero.
 */
#include <vek/interfaces/tools/pfrep.h>

namespace vek {

VEK_CLASS(pfrep, objct, .construct = adapt<pfrep_construct>, .destruct = adapt<pfrep_destruct>);
constinit const objct_ops vspec_pfrep = objct_table(class_pfrep);
VEK_PRODUCT(pfrep, ptrframe);

pfrep* pfrep_construct(pfrep* self)
{
    *self = {objct{*self}};
    return self;
}

void pfrep_destruct(pfrep*) {}

} // namespace vek
