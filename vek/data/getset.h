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
// These declare `get<T>_init`, `get<T>_term`, `set<T>_init` and `set<T>_term`, for every field type:
// getInt8_init, getInt8_term, setInt8_init, setInt8_term, getUint8_init, getUint8_term, setUint8_init,
// setUint8_term, getInt16_init, getInt16_term, setInt16_init, setInt16_term, getUint16_init, getUint16_term,
// setUint16_init, setUint16_term, getInt32_init, getInt32_term, setInt32_init, setInt32_term, getUint32_init,
// getUint32_term, setUint32_init, setUint32_term, getInt64_init, getInt64_term, setInt64_init, setInt64_term,
// getUint64_init, getUint64_term, setUint64_init, setUint64_term, getDouble_init, getDouble_term,
// setDouble_init, setDouble_term, getBool_init, getBool_term, setBool_init, setBool_term, getString_init,
// getString_term, setString_init, setString_term, getStrpair_init, getStrpair_term, setStrpair_init,
// setStrpair_term, getPtr_init, getPtr_term, setPtr_init, setPtr_term, getRgb24_init, getRgb24_term,
// setRgb24_init, setRgb24_term, getLpnt_init, getLpnt_term, setLpnt_init, setLpnt_term, getLrect_init,
// getLrect_term, setLrect_init, setLrect_term, getDpnt_init, getDpnt_term, setDpnt_init, setDpnt_term,
// getDrect_init, getDrect_term, setDrect_init, setDrect_term, getSpair_init, getSpair_term, setSpair_init,
// setSpair_term, getLpair_init, getLpair_term, setLpair_init, setLpair_term, getDpair_init, getDpair_term,
// setDpair_init, setDpair_term, getYmddate_init, getYmddate_term, setYmddate_init, setYmddate_term,
// getHmstime_init, getHmstime_term, setHmstime_init, setHmstime_term, getMstr_init, getMstr_term,
// setMstr_init, setMstr_term, getMstrpair_init, getMstrpair_term, setMstrpair_init, setMstrpair_term,
// getMrcrd_init, getMrcrd_term, setMrcrd_init, setMrcrd_term, getImage_init, getImage_term, setImage_init,
// setImage_term.
VEK_FIELD_TYPES(VEK_DECLARE_OPERATORS)
#undef VEK_DECLARE_OPERATORS

/// One whole exchange: builds the operator for a field type, hands it to the container and ends it.
template <class T>
int datacont_read(const datacont* container, Stored<T>* value);

template <class T>
int datacont_write(datacont* container, const Stored<T>* value);

} // namespace vek
