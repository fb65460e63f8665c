// Value containers: one value, or one text, held for code that does not know its type.
//
// A container knows its own kind and an operator (getset.h) the type that it wants. `get` and `set` hand the
// operator to its visit for the container's kind, and that visit alone decides whether the two fit.
#pragma once

#include <vek/data/image.h>
#include <vek/data/mrcrd.h>

namespace vek {

struct datacont;
struct getop;
struct setop;

/// Both give the visit's result: -1, with nothing changed, where operator and container do not fit.
struct datacont_ops : optable {
    int (*get)(const datacont* self, getop* op);
    int (*set)(datacont* self, setop* op);
};

struct datacont : object {
    using Ops = datacont_ops;
};

VEK_DECLARE_ABSTRACT_CLASS(datacont);

/// `cont<Type>`. It starts with zero or the empty value.
template <class T>
struct Container : datacont {
    Stored<T> value;
};

/// The text container, which every operator but the image's reads and writes in its type's text form.
struct contStream : datacont {
    str value;
};

#define VEK_DECLARE_CONTAINER(Name)                                                                          \
    VEK_DECLARE_CLASS(cont##Name, datacont_ops);                                                             \
    int cont##Name##_init(cont##Name* self);                                                                 \
    void cont##Name##_term(cont##Name* self);

#define VEK_DECLARE_TYPED_CONTAINER(Name, name, T)                                                           \
    using cont##Name = Container<T>;                                                                         \
    VEK_DECLARE_CONTAINER(Name)

/// A value to and from its text form. A plain number never fails to be read: without digits it is 0.
#define VEK_DECLARE_CONTAINER_TEXT(Name, name, T)                                                            \
    int cont##Name##_getString(const cont##Name* self, str* text);                                           \
    int contStream_set##Name(contStream* self, Argument<T> value);                                           \
    int contStream_get##Name(const contStream* self, Stored<T>* value);

// These declare `cont<T>_init` and `cont<T>_term`, for the text container and for every field type:
// contStream_init, contStream_term, contInt8_init, contInt8_term, contUint8_init, contUint8_term,
// contInt16_init, contInt16_term, contUint16_init, contUint16_term, contInt32_init, contInt32_term,
// contUint32_init, contUint32_term, contInt64_init, contInt64_term, contUint64_init, contUint64_term,
// contDouble_init, contDouble_term, contBool_init, contBool_term, contString_init, contString_term,
// contStrpair_init, contStrpair_term, contPtr_init, contPtr_term, contRgb24_init, contRgb24_term,
// contLpnt_init, contLpnt_term, contLrect_init, contLrect_term, contDpnt_init, contDpnt_term, contDrect_init,
// contDrect_term, contSpair_init, contSpair_term, contLpair_init, contLpair_term, contDpair_init,
// contDpair_term, contYmddate_init, contYmddate_term, contHmstime_init, contHmstime_term, contMstr_init,
// contMstr_term, contMstrpair_init, contMstrpair_term, contMrcrd_init, contMrcrd_term, contImage_init,
// contImage_term.
VEK_DECLARE_CONTAINER(Stream)
VEK_FIELD_TYPES(VEK_DECLARE_TYPED_CONTAINER)
// These declare `cont<T>_getString`, `contStream_set<T>` and `contStream_get<T>`, for every type but the
// image: contInt8_getString, contStream_setInt8, contStream_getInt8, contUint8_getString,
// contStream_setUint8, contStream_getUint8, contInt16_getString, contStream_setInt16, contStream_getInt16,
// contUint16_getString, contStream_setUint16, contStream_getUint16, contInt32_getString, contStream_setInt32,
// contStream_getInt32, contUint32_getString, contStream_setUint32, contStream_getUint32, contInt64_getString,
// contStream_setInt64, contStream_getInt64, contUint64_getString, contStream_setUint64, contStream_getUint64,
// contDouble_getString, contStream_setDouble, contStream_getDouble, contBool_getString, contStream_setBool,
// contStream_getBool, contString_getString, contStream_setString, contStream_getString,
// contStrpair_getString, contStream_setStrpair, contStream_getStrpair, contPtr_getString, contStream_setPtr,
// contStream_getPtr, contRgb24_getString, contStream_setRgb24, contStream_getRgb24, contLpnt_getString,
// contStream_setLpnt, contStream_getLpnt, contLrect_getString, contStream_setLrect, contStream_getLrect,
// contDpnt_getString, contStream_setDpnt, contStream_getDpnt, contDrect_getString, contStream_setDrect,
// contStream_getDrect, contSpair_getString, contStream_setSpair, contStream_getSpair, contLpair_getString,
// contStream_setLpair, contStream_getLpair, contDpair_getString, contStream_setDpair, contStream_getDpair,
// contYmddate_getString, contStream_setYmddate, contStream_getYmddate, contHmstime_getString,
// contStream_setHmstime, contStream_getHmstime, contMstr_getString, contStream_setMstr, contStream_getMstr,
// contMstrpair_getString, contStream_setMstrpair, contStream_getMstrpair, contMrcrd_getString,
// contStream_setMrcrd, contStream_getMrcrd.
VEK_TEXT_TYPES(VEK_DECLARE_CONTAINER_TEXT)
#undef VEK_DECLARE_CONTAINER
#undef VEK_DECLARE_TYPED_CONTAINER
#undef VEK_DECLARE_CONTAINER_TEXT

/// The constructor and destructor of a class whose objects hold one `value`.
template <class Object>
Object* value_construct(Object* self)
{
    Value<decltype(self->value)>::init(&self->value);
    return self;
}

template <class Object>
void value_destruct(Object* self)
{
    Value<decltype(self->value)>::term(&self->value);
}

} // namespace vek
