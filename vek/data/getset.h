// Get and set operators: the typed halves of an exchange with a value container (datacont.h).
//
// An operator fits the container of its own type and, the image's apart, the text container. `getString`
// also reads every container that has a text form. Nothing else fits: no number is ever widened.
#pragma once

#include <vek/data/datacont.h>

namespace vek {

/// One visit for each kind of container. `Access` says whether a visit may write to it.
template <class Operator, template <class> class Access>
struct VisitTable : optable {
    int (*contStream_visit)(Operator* self, Access<contStream>* container);
#define VEK_VISIT(Name, name, T) int (*cont##Name##_visit)(Operator * self, Access<cont##Name> * container);
    VEK_FIELD_TYPES(VEK_VISIT)
#undef VEK_VISIT
};

using getop_ops = VisitTable<getop, std::add_const_t>;
using setop_ops = VisitTable<setop, std::type_identity_t>;

struct getop : object {
    using Ops = getop_ops;
};

struct setop : object {
    using Ops = setop_ops;
};

/// Both classes are abstract. Their tables answer -1 to every visit, and are what a subclass starts from.
VEK_DECLARE_CLASS(getop, getop_ops);
VEK_DECLARE_CLASS(setop, setop_ops);

/// `get<Type>` copies a container's value to its destination. Without one it answers -1.
template <class T>
struct Getter : getop {
    Stored<T>* destination;
};

/// `set<Type>` copies its own value into a container.
template <class T>
struct Setter : setop {
    Stored<T> value;
};

#define VEK_DECLARE_OPERATORS(Name, name, T)                                                                 \
    using get##Name = Getter<T>;                                                                             \
    VEK_DECLARE_CLASS(get##Name, getop_ops);                                                                 \
    int get##Name##_init(get##Name* self, Stored<T>* destination);                                           \
    void get##Name##_term(get##Name* self);                                                                  \
                                                                                                             \
    using set##Name = Setter<T>;                                                                             \
    VEK_DECLARE_CLASS(set##Name, setop_ops);                                                                 \
    int set##Name##_init(set##Name* self, Argument<T> value);                                                \
    void set##Name##_term(set##Name* self);
VEK_FIELD_TYPES(VEK_DECLARE_OPERATORS)
#undef VEK_DECLARE_OPERATORS

/// One whole exchange: builds the operator for a field type, hands it to the container and ends it.
template <class T>
int datacont_read(const datacont* container, Stored<T>* value);

template <class T>
int datacont_write(datacont* container, const Stored<T>* value);

} // namespace vek
