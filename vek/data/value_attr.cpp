#include <vek/data/traits.h>
#include <vek/data/value_attr.h>
#include <vek/objects/list.h>

namespace vek {

namespace {

/// The operations of one kind. What it has besides a value (a range, a default, an action) decides the rest.
template <class Kind>
struct Operations {
    using Tag = typename Kind::Tag;
    using Type = Stored<Tag>;
    using Values = Traits<Tag>;

    static Type* value_of(const Kind* self, void* owner)
    {
        return at_offset<Type>(owner, self->value_offset);
    }
    static Type* staged_in(const Kind* self, void* staging)
    {
        return at_offset<Type>(staging, self->staged_offset);
    }

    static int val_init(const Kind* self, void* owner)
    {
        if (attr_class_acquire(attr_class(self)) < 0)
            return -1;
        if constexpr (OneOf<Kind, attrMrcrd>) {
            if (self->record.acquire() < 0) {
                attr_class_release(attr_class(self));
                return -1;
            }
            mrcrd_init(value_of(self, owner), self->record.dscr);
        } else {
            Values::init(value_of(self, owner));
        }
        return 0;
    }

    static void val_term(const Kind* self, void* owner)
    {
        Values::term(value_of(self, owner));
        if constexpr (OneOf<Kind, attrMrcrd>)
            self->record.release();
        attr_class_release(attr_class(self));
    }

    static void val_oninit(const Kind* self, void* owner)
    {
        Type* value = value_of(self, owner);
        if constexpr (Values::plain) {
            *value = self->initial;
        } else if constexpr (OneOf<Kind, attrString>) {
            str_assign(value, self->initial);
        } else if constexpr (OneOf<Kind, attrStrpair>) {
            str_assign(&value->first, self->initial_first);
            str_assign(&value->second, self->initial_second);
        }
        act(self, &ValueActionOps<Type>::iniaction, owner, value);
    }

    static void tmp_init(const Kind* self, void* owner, void* staging)
    {
        Values::init(staged_in(self, staging));
        Values::copy(staged_in(self, staging), value_of(self, owner));
    }

    static void tmp_term(const Kind* self, void*, void* staging) { Values::term(staged_in(self, staging)); }

    static void update(const Kind* self, void* owner, void* staging)
    {
        Type* value = value_of(self, owner);
        Type* staged = staged_in(self, staging);
        if (!Values::plain && Values::equal(value, staged))
            return;
        act(self, &ValueActionOps<Type>::preaction, owner, value, staged);
        Values::swap(value, staged);
        act(self, &ValueActionOps<Type>::postaction, owner, value, staged);
    }

    static int val_get(const Kind* self, void* owner, mrcrd* table)
    {
        return attr_report(self, value_of(self, owner), table);
    }

    static int tmp_set(const Kind* self, void*, void* staging, const mrcrd* table)
    {
        if constexpr (OneOf<Kind, RangeAttr<Tag>>) {
            Type number{};
            // Written so that NaN, which compares false with everything, is out of range.
            if (read(table, &number) < 0 || !(number >= self->minimum && number <= self->maximum))
                return -1;
            *staged_in(self, staging) = number;
            return 0;
        } else {
            return read(table, staged_in(self, staging));
        }
    }

private:
    static int read(const mrcrd* table, Type* value)
    {
        const lightspec* own_type = field_class(static_cast<const Tag*>(nullptr));
        if (mrcrd_read(table, 0, {{attr_value_field, own_type, value}}) >= 0)
            return 0;
        Str text;
        if (mrcrd_read(table, 0, {{attr_value_field, &text}}) < 0)
            return -1;
        Values::from_text(&text, value);
        return 0;
    }

    static void act([[maybe_unused]] const Kind* self, [[maybe_unused]] auto action,
                    [[maybe_unused]] auto... arguments)
    {
        if constexpr (!Values::plain)
            if (self->action)
                (ops(self->action).*action)(arguments...);
    }
};

} // namespace

#define VEK_VALUE_ATTR(name, type_name) VEK_ATTR_CLASS(name, type_name, Operations<name>);
VEK_VALUE_ATTRS(VEK_VALUE_ATTR)

} // namespace vek
