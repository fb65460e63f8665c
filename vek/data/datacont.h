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

VEK_DECLARE_CONTAINER(Stream)
VEK_FIELD_TYPES(VEK_DECLARE_TYPED_CONTAINER)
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
