// The nineteen kinds of attribute whose value is a member of the object.
//
// A plain value has a default, and a number also a range. A string, array or table has an action object,
// which hears of the default and of every change. An attribute takes one line, given a struct for the staged
// values:
//
//     constexpr auto speed = VEK_ATTR(attrInt32, motor, motor_config, speed, 10, 0, 100);
//     constexpr auto label = VEK_ATTR(attrString, motor, motor_config, label, "spindle", &g_rscString);
#pragma once

#include <vek/data/attr.h>

namespace vek {

/// Around a change, `preaction` sees the new value staged, and `postaction` the old one.
template <class T>
struct ValueActionOps : optable {
    void (*iniaction)(void* owner, T* value);
    void (*preaction)(void* owner, T* value, T* staged);
    void (*postaction)(void* owner, T* value, T* staged);
};

template <class T>
struct ValueAction : object {
    using Ops = ValueActionOps<T>;
};

template <class T>
struct ValueAttr : attr {
    using Tag = T;
    uint32_t value_offset; ///< in the object
};

template <class T>
struct PlainAttr : ValueAttr<T> {
    Stored<T> initial;
};

template <class T>
struct RangeAttr : ValueAttr<T> {
    T initial;
    T minimum;
    T maximum;
};

template <class T>
struct ArrayAttr : ValueAttr<T> {
    const ValueAction<T>* action;
};

using attrInt8 = RangeAttr<int8_t>;
using attrInt16 = RangeAttr<int16_t>;
using attrInt32 = RangeAttr<int32_t>;
using attrUint32 = RangeAttr<uint32_t>;
using attrDouble = RangeAttr<double>;
using attrBool = PlainAttr<Bool>;
using attrPtr = PlainAttr<void*>;
using attrRgb24 = PlainAttr<rgb24>;
using attrLpnt = PlainAttr<lpnt>;
using attrLrect = PlainAttr<lrect>;
using attrDpnt = PlainAttr<dpnt>;
using attrDrect = PlainAttr<drect>;
using attrYmddate = PlainAttr<ymddate>;
using attrHmstime = PlainAttr<hmstime>;
using attrMstr = ArrayAttr<mstr>;
using attrMstrpair = ArrayAttr<mstrpair>;

/// A null default is the empty text. In every kind, a null action does nothing.
struct attrString : ValueAttr<str> {
    const char* initial;
    const ValueAction<str>* action;
};

struct attrStrpair : ValueAttr<strpair> {
    const char* initial_first;
    const char* initial_second;
    const ValueAction<strpair>* action;
};

/// A table, which starts with the fields of `record` and no records.
struct attrMrcrd : ValueAttr<mrcrd> {
    RecordType record;
    const ValueAction<mrcrd>* action;
};

/// The kinds, each with its field type, in the order of the class table.
#define VEK_VALUE_ATTRS(X)                                                                                   \
    X(attrInt8, "int8")                                                                                      \
    X(attrInt16, "int16")                                                                                    \
    X(attrInt32, "int32")                                                                                    \
    X(attrUint32, "uint32")                                                                                  \
    X(attrDouble, "double")                                                                                  \
    X(attrBool, "bool")                                                                                      \
    X(attrString, "string")                                                                                  \
    X(attrStrpair, "strpair")                                                                                \
    X(attrPtr, "ptr")                                                                                        \
    X(attrRgb24, "rgb24")                                                                                    \
    X(attrLpnt, "lpnt")                                                                                      \
    X(attrLrect, "lrect")                                                                                    \
    X(attrDpnt, "dpnt")                                                                                      \
    X(attrDrect, "drect")                                                                                    \
    X(attrYmddate, "ymddate")                                                                                \
    X(attrHmstime, "hmstime")                                                                                \
    X(attrMstr, "mstr")                                                                                      \
    X(attrMstrpair, "mstrpair")                                                                              \
    X(attrMrcrd, "mrcrd")

// These declare the class operations of every kind: attrInt8_class_init, attrInt8_class_term,
// attrInt16_class_init, attrInt16_class_term, attrInt32_class_init, attrInt32_class_term,
// attrUint32_class_init, attrUint32_class_term, attrDouble_class_init, attrDouble_class_term,
// attrBool_class_init, attrBool_class_term, attrString_class_init, attrString_class_term,
// attrStrpair_class_init, attrStrpair_class_term, attrPtr_class_init, attrPtr_class_term,
// attrRgb24_class_init, attrRgb24_class_term, attrLpnt_class_init, attrLpnt_class_term, attrLrect_class_init,
// attrLrect_class_term, attrDpnt_class_init, attrDpnt_class_term, attrDrect_class_init, attrDrect_class_term,
// attrYmddate_class_init, attrYmddate_class_term, attrHmstime_class_init, attrHmstime_class_term,
// attrMstr_class_init, attrMstr_class_term, attrMstrpair_class_init, attrMstrpair_class_term,
// attrMrcrd_class_init, attrMrcrd_class_term.
#define VEK_DECLARE_VALUE_ATTR(name, type_name) VEK_DECLARE_ATTR_CLASS(name);
VEK_VALUE_ATTRS(VEK_DECLARE_VALUE_ATTR)
#undef VEK_DECLARE_VALUE_ATTR

/// The start of an attribute of that kind. It does not compile unless both members are of the kind's type.
template <class Kind, class Member, class StagedMember>
constexpr auto value_attr_head(const attr_ops& table, uint32_t value_offset, uint32_t staged_offset)
{
    using Type = Stored<typename Kind::Tag>;
    static_assert(std::is_same_v<Member, Type> && std::is_same_v<StagedMember, Type>);
    return ValueAttr<typename Kind::Tag>{{{&table}, staged_offset}, value_offset};
}

} // namespace vek

/// An attribute for `member`, which both `Object` and `Staging` have. The kind's own fields follow.
#define VEK_ATTR(Kind, Object, Staging, member, ...)                                                         \
    ::vek::Kind                                                                                              \
    {                                                                                                        \
        ::vek::value_attr_head<::vek::Kind, decltype(Object::member), decltype(Staging::member)>(            \
            ::vek::vspec_##Kind, VEK_OFFSETOF(Object, member), VEK_OFFSETOF(Staging, member)),               \
            __VA_ARGS__                                                                                      \
    }
