/*
 * Moves one value between a caller and a container by double dispatch. datacont_read and
 * datacont_write build an operator on the stack and hand it to the container's `get` or `set`; the
 * operator's table holds one visit for each kind of container. The tables are filled at compile
 * time from the overloads of `visit`, so adding an overload is what makes a pair fit. A getter
 * only points at the caller's destination, whereas a setter holds a copy of the value.
 */
#include <vek/data/getset.h>
#include <vek/data/traits.h>

namespace vek {

namespace {

// The visits that exist. Any other pair of operator and container is refused.

template <class T>
int visit(Getter<T>* self, const contStream* container)
{
    return self->destination ? Traits<T>::from_text(&container->value, self->destination) : -1;
}

template <class T>
int visit(Getter<T>* self, const Container<T>* container)
{
    if (!self->destination)
        return -1;
    Traits<T>::copy(self->destination, &container->value);
    return 0;
}

// The constraint keeps string containers out. For them this overload and the one above would fit
// equally well, the call would be ambiguous, and `fill` would take that for no visit at all and
// put `refuse` in the slot.
template <class Held>
int visit(getString* self, const Container<Held>* container) requires(!OneOf<Held, str>)
{
    return self->destination ? Traits<Held>::to_text(self->destination, &container->value) : -1;
}

template <class T>
int visit(Setter<T>* self, contStream* container)
{
    return Traits<T>::to_text(&container->value, &self->value);
}

template <class T>
int visit(Setter<T>* self, Container<T>* container)
{
    Traits<T>::copy(&container->value, &self->value);
    return 0;
}

template <class Base, class Visited>
int refuse(Base*, Visited*)
{
    return -1;
}

/// Fills a slot with the operator's visit for that container, if it has one.
template <class Operator, class Base, class Visited>
constexpr void fill(int (*&slot)(Base*, Visited*))
{
    // Only overload resolution decides here. A plain getop or setop pointer does not convert to a
    // `Getter` or `Setter`, so the two abstract classes get `refuse` in every slot. The lambda
    // casts down, so a table must serve only objects that are an `Operator`.
    if constexpr (requires(Operator * self, Visited * container) { visit(self, container); })
        slot = [](Base* self, Visited* container) { return visit(static_cast<Operator*>(self), container); };
    else
        slot = refuse;
}

template <class Operator>
constexpr auto operator_table(const lightspec& spec)
{
    typename Operator::Ops table{{&spec}};
    fill<Operator>(table.contStream_visit);
#define VEK_FILL(Name, name, T) fill<Operator>(table.cont##Name##_visit);
    VEK_FIELD_TYPES(VEK_FILL)
    return table;
}

template <class Operator>
constexpr const objctspec* class_for = nullptr;

#define VEK_CLASSES_FOR(Name, name, T)                                                                       \
    template <>                                                                                              \
    constexpr const objctspec* class_for<get##Name> = &class_get##Name;                                      \
    template <>                                                                                              \
    constexpr const objctspec* class_for<set##Name> = &class_set##Name;
VEK_FIELD_TYPES(VEK_CLASSES_FOR)

template <class T>
Getter<T>* getter_construct(Getter<T>* self)
{
    // An operator that was constructed but not given a destination then answers -1 instead of
    // writing through a stray pointer.
    self->destination = nullptr;
    return self;
}

template <class T>
int getter_init(Getter<T>* self, Stored<T>* destination)
{
    if (!construct(class_for<Getter<T>>, self, nullptr))
        return -1;
    self->destination = destination;
    return 0;
}

template <class T>
int setter_init(Setter<T>* self, const Stored<T>* value)
{
    if (!construct(class_for<Setter<T>>, self, nullptr))
        return -1;
    // Comes after construct(), since the copy needs a target that is already a valid value.
    Traits<T>::copy(&self->value, value);
    return 0;
}

} // namespace

template <class T>
int datacont_read(const datacont* container, Stored<T>* value)
{
    Getter<T> op;
    if (getter_init(&op, value) < 0)
        return -1;
    // Declared only once the init has succeeded, so an operator that failed to construct is not
    // destructed.
    const ScopeExit end([&] { destruct(&op); });
    return ops(container).get(container, &op);
}

template <class T>
int datacont_write(datacont* container, const Stored<T>* value)
{
    Setter<T> op;
    if (setter_init(&op, value) < 0)
        return -1;
    const ScopeExit end([&] { destruct(&op); });
    return ops(container).set(container, &op);
}

VEK_ROOT_CLASS(getop);
VEK_ROOT_CLASS(setop);
constinit const getop_ops vspec_getop = operator_table<getop>(class_getop);
constinit const setop_ops vspec_setop = operator_table<setop>(class_setop);

// clang-format off
#define VEK_OPERATOR(Operator, base, ...)                                                                    \
    VEK_CLASS(Operator, base, __VA_ARGS__);                                                                  \
    constinit const base##_ops vspec_##Operator = operator_table<Operator>(class_##Operator);                \
    void Operator##_term(Operator* self) { destruct(self); }

// The setter alone names a destructor, because it holds a value of its own. The last two lines
// instantiate the templates for each field type; their bodies are in this source file, so callers
// elsewhere link against these instances.
#define VEK_OPERATORS(Name, name, T)                                                                         \
    VEK_OPERATOR(get##Name, getop, .construct = adapt<getter_construct<T>>)                                  \
    VEK_OPERATOR(set##Name, setop, .construct = adapt<value_construct<set##Name>>,                           \
                 .destruct = adapt<value_destruct<set##Name>>)                                               \
    int get##Name##_init(get##Name* self, Stored<T>* destination) { return getter_init(self, destination); } \
    int set##Name##_init(set##Name* self, Argument<T> value)                                                 \
        { return setter_init(self, argument_address<T>(value)); }                                            \
    template int datacont_read<T>(const datacont*, Stored<T>*);                                              \
    template int datacont_write<T>(datacont*, const Stored<T>*);
// clang-format on

VEK_FIELD_TYPES(VEK_OPERATORS)

} // namespace vek
