#include <vek/data/dbattr.h>
#include <vek/data/getset.h>
#include <vek/data/traits.h>
#include <vek/objects/list.h>

#include <cstdio>
#include <cstring>

namespace vek {

namespace {

/// Handles are trivial structs, so a field can be worked on as a bitwise copy that owns nothing of its own.
template <class T>
struct Accessor {
    using Type = Stored<T>;
    using Field = Traits<T>;

    /// A copy of the field's bytes, which are written back at the end of the scope.
    struct Open {
        Open(const dbattr* self, void* record)
            : place(at_offset<void>(record, self->offset)), value(load(self, record))
        {}
        ~Open() { std::memcpy(place, &value, sizeof value); }

        void* place;
        Type value;
    };

    static Type load(const dbattr* self, const void* record)
    {
        Type value;
        std::memcpy(&value, at_offset<void>(record, self->offset), sizeof value);
        return value;
    }

    static int val_init(const dbattr* self, void* record)
    {
        Type value;
        Field::init(&value);
        std::memcpy(at_offset<void>(record, self->offset), &value, sizeof value);
        return 0;
    }

    static void val_term(const dbattr* self, void* record)
    {
        Open field(self, record);
        Field::term(&field.value);
    }

    static int val_vget(const dbattr* self, const void* record, void* value)
    {
        const Type field = load(self, record);
        Field::copy(static_cast<Type*>(value), &field);
        return 0;
    }

    static int val_cget(const dbattr* self, const void* record, datacont* container)
    {
        const Type field = load(self, record);
        return datacont_write<T>(container, &field);
    }

    static int val_sget(const dbattr* self, const void* record, str* text)
    {
        const Type field = load(self, record);
        return Field::to_text(text, &field);
    }

    static int val_vset(const dbattr* self, void* record, const void* value)
    {
        Open field(self, record);
        Field::copy(&field.value, static_cast<const Type*>(value));
        return 0;
    }

    static int val_cset(const dbattr* self, void* record, datacont* container)
    {
        Open field(self, record);
        return datacont_read<T>(container, &field.value);
    }

    static int val_sset(const dbattr* self, void* record, const str* text)
    {
        Open field(self, record);
        return Field::from_text(text, &field.value);
    }

    static int val_oset(const dbattr* self, void* record, const void* source)
    {
        const Type value = load(self, source);
        return val_vset(self, record, &value);
    }

    static int val_vcmp(const dbattr* self, const void* record, const void* value, int* equal)
    {
        const Type field = load(self, record);
        *equal = Field::equal_as_field(&field, static_cast<const Type*>(value));
        return 0;
    }

    static int val_ccmp(const dbattr* self, const void* record, datacont* container, int* equal)
    {
        Owned<Type> value{};
        const int result = datacont_read<T>(container, &value);
        if (result >= 0)
            val_vcmp(self, record, &value, equal);
        return result;
    }

    static int val_scmp(const dbattr*, const void*, const str*, int*) { return -1; }

    static int val_ocmp(const dbattr* self, const void* record, const void* other, int* equal)
    {
        const Type value = load(self, other);
        return val_vcmp(self, record, &value, equal);
    }

    static void val_swap(const dbattr* self, void* record, void* other)
    {
        if (record == other)
            return;
        Open a(self, record);
        Open b(self, other);
        Field::swap(&a.value, &b.value);
    }

    static int val_push(const dbattr* self, const void* record, serport* port)
    {
        // The port keeps the pointers. Handles and truth values give it none to themselves; the rest must
        // be pushed from the record.
        if constexpr (Field::plain && !OneOf<T, Bool>) {
            return serport_push(port, at_offset<void>(record, self->offset), Field::least_size);
        } else {
            const Type field = load(self, record);
            return Field::push(&field, port);
        }
    }

    static int val_pull(const dbattr* self, void* record, serport* port)
    {
        Open field(self, record);
        return Field::pull(&field.value, port);
    }

    static uint32_t valsize(const dbattr*) { return sizeof(Type); }

    static constexpr dbattr_ops table(const lightspec& spec)
    {
        return {{&spec},  val_init, val_term, val_vget, val_cget,          val_sget,     val_vset,
                val_cset, val_sset, val_oset, val_vcmp, val_ccmp,          val_scmp,     val_ocmp,
                val_swap, val_push, val_pull, valsize,  Field::least_size, Field::plain, Field::verbatim};
    }
};

} // namespace

constinit const lightspec class_dbattr{"dbattr"};

#define VEK_ACCESSOR(Name, name, T)                                                                          \
    constinit const lightspec class_db##Name{"db" #Name, &vspec_db##Name, &class_dbattr};                    \
    constinit const dbattr_ops vspec_db##Name = Accessor<T>::table(class_db##Name);
VEK_FIELD_TYPES(VEK_ACCESSOR)

#define VEK_ENTRY(Name, name, T) {#name, &class_db##Name},
constinit const dbtype dbtype_tbl[] = {VEK_FIELD_TYPES(VEK_ENTRY){}};

void dbattr_init(dbattr* self, const lightspec* spec, uint32_t offset)
{
    *self = {{spec->vspec}, offset};
}

void dbattr_term(dbattr*) {}

const dbtype* dbtype_find(std::string_view name)
{
    for (const dbtype* entry = dbtype_tbl; entry->name; ++entry)
        if (entry->name == name)
            return entry;
    std::printf("dbtype: unknown type '%.*s'\n", static_cast<int>(name.size()), name.data());
    return nullptr;
}

} // namespace vek
