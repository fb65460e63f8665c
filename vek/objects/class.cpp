#include <vek/objects/class.h>

namespace vek {

VEK_ROOT_CLASS(objct);

namespace {

const objctspec* base_of(const objctspec* spec)
{
    return static_cast<const objctspec*>(spec->base);
}

void run_destructors(const objctspec* spec, void* self)
{
    for (; spec; spec = base_of(spec))
        spec->destruct(self);
}

int __class_init(const objctspec* spec)
{
    const objctspec* base = base_of(spec);
    if (base && class_acquire(base) < 0)
        return -1;
    if (spec->class_init(spec) >= 0)
        return 0;
    if (base)
        class_release(base);
    return -1;
}

void __class_term(const objctspec* spec)
{
    spec->class_term(spec);
    if (const objctspec* base = base_of(spec))
        class_release(base);
}

void* __construct(const objctspec* spec, void* self, void* argument)
{
    const objctspec* base = base_of(spec);
    if (base && !__construct(base, self, argument))
        return nullptr;
    if (spec->construct(self, argument))
        return self;
    run_destructors(base, self);
    return nullptr;
}

} // namespace

int class_acquire(const objctspec* spec)
{
    if (*spec->inicnt < 1 && __class_init(spec) < 0)
        return -1;
    ++*spec->inicnt;
    return 0;
}

void class_release(const objctspec* spec)
{
    if (*spec->inicnt >= 1 && --*spec->inicnt == 0)
        __class_term(spec);
}

void* construct(const objctspec* spec, void* memory, void* argument)
{
    if (!spec->vspec || class_acquire(spec) < 0)
        return nullptr;

    // Set first, so that the constructors of the bases already reach the final class's operations.
    static_cast<object*>(memory)->vspec = spec->vspec;
    if (__construct(spec, memory, argument))
        return memory;
    class_release(spec);
    return nullptr;
}

void destruct(void* self)
{
    const auto* spec = static_cast<const objctspec*>(class_of(static_cast<object*>(self)));
    run_destructors(spec, self);
    class_release(spec);
}

int is_class(const lightspec* ancestor, const lightspec* spec)
{
    for (; spec; spec = spec->base)
        if (spec == ancestor)
            return 1;
    return 0;
}

int class_init_dflt(const objctspec*)
{
    return 0;
}

void class_term_dflt(const objctspec*) {}

void* objct_construct(void* self, void*)
{
    return self;
}

void objct_destruct(void*) {}
void __objct_oninit(objct*) {}
void __objct_onterm(objct*) {}

} // namespace vek
