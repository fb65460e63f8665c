#include <vek/data/datacont.h>
#include <vek/data/getset.h>
#include <vek/data/traits.h>

namespace vek {

VEK_ROOT_CLASS(datacont);

namespace {

template <class Kind, auto get_visit, auto set_visit>
constexpr datacont_ops container_table(const lightspec& spec)
{
    return {{&spec},
            [](const datacont* self, getop* op) {
                return (ops(op).*get_visit)(op, static_cast<const Kind*>(self));
            },
            [](datacont* self, setop* op) { return (ops(op).*set_visit)(op, static_cast<Kind*>(self)); }};
}

} // namespace

// clang-format off
#define VEK_CONTAINER(Name, ...)                                                                             \
    VEK_CLASS(cont##Name, datacont, .construct = adapt<value_construct<cont##Name>>,                         \
              .destruct = adapt<value_destruct<cont##Name>>);                                                \
    constinit const datacont_ops vspec_cont##Name =                                                          \
        container_table<cont##Name, &getop_ops::cont##Name##_visit, &setop_ops::cont##Name##_visit>(         \
            class_cont##Name);                                                                               \
    int cont##Name##_init(cont##Name* self) { return construct(&class_cont##Name, self, nullptr) ? 0 : -1; } \
    void cont##Name##_term(cont##Name* self) { destruct(self); }

#define VEK_CONTAINER_TEXT(Name, name, T)                                                                    \
    int cont##Name##_getString(const cont##Name* self, str* text)                                            \
        { return Traits<T>::to_text(text, &self->value); }                                                   \
    int contStream_set##Name(contStream* self, Argument<T> value)                                            \
        { return Traits<T>::to_text(&self->value, argument_address<T>(value)); }                             \
    int contStream_get##Name(const contStream* self, Stored<T>* value)                                       \
        { return Traits<T>::from_text(&self->value, value); }
// clang-format on

VEK_CONTAINER(Stream)
VEK_FIELD_TYPES(VEK_CONTAINER)
VEK_TEXT_TYPES(VEK_CONTAINER_TEXT)

} // namespace vek
