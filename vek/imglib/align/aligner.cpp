/*
 * Answers the aligner's calls from a countdown, without looking at an image. Building and offset
 * finding draw on the same counter, so calls to one shift the turn of the other, while the model
 * is only copied in and out. Aborting restarts the cycle and keeps the model.
 */
#include <vek/imglib/align/aligner.h>

namespace vek {

namespace {

constexpr uint32_t cycle = 10;

dummy_align* dummy_align_construct(dummy_align* self, const img_align_par* par)
{
    self->counter = 0;
    self->par = *par;
    return dummy_align_mdl_init(&self->model) < 0 ? nullptr : self;
}

void dummy_align_destruct(dummy_align* self)
{
    dummy_align_mdl_term(&self->model);
}

/// True for the first call of a cycle.
bool count_down(dummy_align* self)
{
    const bool fresh = self->counter == 0;
    // Replacing 0 by the cycle before subtracting keeps the unsigned counter from wrapping. It
    // goes 0, 9, 8 and so on down to 0, where the next call is fresh again.
    self->counter = (fresh ? cycle : self->counter) - 1;
    return fresh;
}

int dummy_model_build(dummy_align* self)
{
    return count_down(self) ? 1 : -1;
}

int dummy_get_model(dummy_align* self, img_align_mdl* model)
{
    return ops(model).copy(model, &self->model);
}

int dummy_set_model(dummy_align* self, const img_align_mdl* model)
{
    return ops(&self->model).copy(&self->model, model);
}

int dummy_offset_find(dummy_align* self)
{
    // The countdown comes first in the condition, so a call without a defined model still uses up
    // its turn.
    return count_down(self) && ops(&self->model).isDefined(&self->model) ? 1 : -1;
}

int dummy_abort(dummy_align* self)
{
    self->counter = 0;
    return 0;
}

} // namespace

VEK_ROOT_CLASS(img_align);
VEK_CLASS(dummy_align, img_align, .construct = adapt<dummy_align_construct>,
          .destruct = adapt<dummy_align_destruct>);
constinit const img_align_ops vspec_dummy_align =
    extend<img_align_ops>(optable{&class_dummy_align}, {.model_build = adapt<dummy_model_build>,
                                                        .getModel = adapt<dummy_get_model>,
                                                        .setModel = adapt<dummy_set_model>,
                                                        .offset_find = adapt<dummy_offset_find>,
                                                        .abort = adapt<dummy_abort>});

int dummy_align_init(dummy_align* self, const img_align_par* par)
{
    // The cast only fits the parameter type of `construct`; the constructor reads `par` and copies
    // it.
    return construct(&class_dummy_align, self, const_cast<img_align_par*>(par)) ? 0 : -1;
}

void dummy_align_term(dummy_align* self)
{
    destruct(self);
}

} // namespace vek
