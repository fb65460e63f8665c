#include <vek/data/dtype.h>
#include <vek/data/mdata.h>
#include <vek/data/traits.h>

#include <cstdio>
#include <cstring>

namespace vek {

namespace {

/// The value of the type void: a byte that holds nothing, equals nothing and cannot travel.
struct Void {
    friend bool operator==(Void, Void) { return false; }
};

} // namespace

template <>
struct Wire<Void> {
    static constexpr uint32_t least_size = sizeof(Void);
    static int pushv(const Void*, uint32_t, serport*) { return -1; }
    static int pullv(Void*, uint32_t, serport*) { return -1; }
};

namespace {

template <class T>
constexpr dtype_ops type_table(const lightspec& spec)
{
    using Data = Traits<T>;
    return {{&spec},
            adapt<Data::init>,
            adapt<Data::term>,
            adapt<Data::clear>,
            adapt<Data::copy>,
            adapt<Data::swap>,
            adapt<Data::equal_as_data>,
            adapt<Data::pushv>,
            adapt<Data::pullv>,
            []() -> uint32_t { return sizeof(Stored<T>); },
            OneOf<T, Bool> ? sizeof(bool32) : Data::least_size,
            Data::plain};
}

template <class T>
str type_name;

void drop_names()
{
    for (const dtypentry* entry = dtype_tbl; entry->type; ++entry)
        str_term(entry->type->name);
}

} // namespace

constinit const lightspec class_dtype{"dtype"};

#define VEK_DTYPE(Name, name, T)                                                                             \
    constinit const lightspec class_d##Name{"d" #Name, &vspec_d##Name, &class_dtype};                        \
    constinit const dtype_ops vspec_d##Name = type_table<T>(class_d##Name);                                  \
    constinit const dtype dtype##Name{{&vspec_d##Name}, &type_name<T>};
VEK_DATA_TYPES(VEK_DTYPE)

// Not the order of the type list: the colour comes later here.
constinit const dtypentry dtype_tbl[] = {
    {&dtypeVoid, "void"},       {&dtypeInt8, "int8"},         {&dtypeUint8, "uint8"},
    {&dtypeInt16, "int16"},     {&dtypeUint16, "uint16"},     {&dtypeInt32, "int32"},
    {&dtypeUint32, "uint32"},   {&dtypeInt64, "int64"},       {&dtypeUint64, "uint64"},
    {&dtypeDouble, "double"},   {&dtypeBool, "bool"},         {&dtypeString, "string"},
    {&dtypeStrpair, "strpair"}, {&dtypePtr, "ptr"},           {&dtypeLpnt, "lpnt"},
    {&dtypeLrect, "lrect"},     {&dtypeDpnt, "dpnt"},         {&dtypeDrect, "drect"},
    {&dtypeSpair, "spair"},     {&dtypeLpair, "lpair"},       {&dtypeDpair, "dpair"},
    {&dtypeRgb24, "rgb24"},     {&dtypeYmddate, "ymddate"},   {&dtypeHmstime, "hmstime"},
    {&dtypeMstr, "mstr"},       {&dtypeMstrpair, "mstrpair"}, {&dtypeRcrddscr, "rcrddscr"},
    {&dtypeMrcrd, "mrcrd"},     {&dtypeMdata, "mdata"},       {&dtypeImage, "image"},
    {nullptr, nullptr},
};

VEK_CLASS(dtypman, objct, .construct = adapt<dtypman_construct>, .destruct = adapt<dtypman_destruct>);
constinit const objct_ops vspec_dtypman = objct_table(class_dtypman);
constinit dtypman g_dtypman{};
constinit int32_t dtype_inicnt = 0;

const dtype* dtype_find(std::string_view name)
{
    if (dtype_inicnt == 0)
        return nullptr;
    for (const dtypentry* entry = dtype_tbl; entry->type; ++entry)
        if (entry->name == name)
            return entry->type;
    std::printf("dtype: unknown type '%.*s'\n", static_cast<int>(name.size()), name.data());
    return nullptr;
}

dtypman* dtypman_construct(dtypman* self, void*)
{
    for (const dtypentry* entry = dtype_tbl; dtype_inicnt == 0 && entry->type; ++entry) {
        if (str_assign(entry->type->name, entry->name) < 0) {
            drop_names();
            return nullptr;
        }
    }
    ++dtype_inicnt;
    return self;
}

void dtypman_destruct(dtypman*)
{
    if (--dtype_inicnt == 0)
        drop_names();
}

} // namespace vek
