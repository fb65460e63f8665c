/*
 * Implements two model classes with one shared set of functions, reached through each class's
 * operation table. Construction ends in the same clear that callers use, so a new model and a
 * cleared one are alike. Each class has its own record, which gives a table the fields that save
 * and load then address by name.
 */
#include <vek/imglib/align/model.h>

namespace vek {

namespace {

// These two mark a part as not set. model_clear() writes them and model_is_defined() compares with
// them, so both must use the same values.
constexpr dpnt no_range{0, 0};
constexpr lpnt nowhere{-1, -1};

img_align_mdl* img_align_mdl_construct(img_align_mdl* self)
{
    self->Range = no_range;
    return self;
}

PatternModel* model_construct(PatternModel* self)
{
    self->Pos = {};
    // The image has to be initialised before the clear below, which already works on it.
    image_init(&self->Pattern);
    // Dispatches to model_clear(), which replaces the position set above with (-1, -1).
    ops(self).clear(self);
    return self;
}

void model_destruct(PatternModel* self)
{
    image_term(&self->Pattern);
}

int model_clear(PatternModel* self)
{
    self->Range = no_range;
    self->Pos = nowhere;
    image_clear(&self->Pattern);
    return 0;
}

int model_copy(PatternModel* self, const PatternModel* source)
{
    self->Range = source->Range;
    self->Pos = source->Pos;
    image_copy(&self->Pattern, &source->Pattern);
    return 0;
}

int model_is_defined(const PatternModel* self)
{
    // Points are compared whole, so a range of (8, 0) counts as set. A pattern and range at
    // position (-1, -1) still make an undefined model.
    return self->Range != no_range && self->Pos != nowhere && !imgdscr_empty(image_dscr(&self->Pattern));
}

int model_save(const PatternModel* self, mrcrd* table)
{
    // The field names must agree with those in model_load() and in the VEK_RECORD line below; a
    // rename has to be made in all three.
    return mrcrd_write(table, 0, {{"Range", self->Range}, {"Pos", self->Pos}, {"Pattern", self->Pattern}});
}

int model_load(PatternModel* self, const mrcrd* table)
{
    return mrcrd_read(table, 0, {{"Range", &self->Range}, {"Pos", &self->Pos}, {"Pattern", &self->Pattern}});
}

// The record is a template argument so that the `rcrd_redef` lambda needs no capture; only then
// does it convert to a plain function pointer.
template <const RecordType& record>
constexpr img_align_mdl_ops model_table(const lightspec& spec)
{
    const img_align_mdl_ops own{
        .clear = adapt<model_clear>,
        .copy = adapt<model_copy>,
        .isDefined = adapt<model_is_defined>,
        .save = adapt<model_save>,
        .load = adapt<model_load>,
        .rcrd_redef = [](const img_align_mdl*, mrcrd* table) { return record.shape(table); },
    };
    return extend(optable{&spec}, own);
}

} // namespace

VEK_ROOT_CLASS(img_align_mdl, .construct = adapt<img_align_mdl_construct>);

// Acquiring the record in `class_init` and releasing it in `class_term` ties its life to that of
// the class, so the two must stay paired. A null from `construct` becomes -1.
#define VEK_PATTERN_MODEL(name, Record)                                                                      \
    int name##_init(name* self)                                                                              \
    {                                                                                                        \
        return construct(&class_##name, self, nullptr) ? 0 : -1;                                             \
    }                                                                                                        \
    void name##_term(name* self)                                                                             \
    {                                                                                                        \
        destruct(self);                                                                                      \
    }                                                                                                        \
    VEK_RECORD(Record, {"Range", "dpnt"}, {"Pos", "lpnt"}, {"Pattern", "image"});                            \
    VEK_CLASS(                                                                                               \
        name, img_align_mdl, .class_init = [](const objctspec*) { return record_##Record.acquire(); },       \
        .class_term = [](const objctspec*) { record_##Record.release(); },                                   \
        .construct = adapt<model_construct>, .destruct = adapt<model_destruct>);                             \
    constinit const img_align_mdl_ops vspec_##name = model_table<record_##Record>(class_##name)

VEK_PATTERN_MODEL(corr_align_mdl, CorrAlignMdl);
VEK_PATTERN_MODEL(dummy_align_mdl, DummyAlignMdl);

} // namespace vek
