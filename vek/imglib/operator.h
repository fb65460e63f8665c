// Image operators: objects with one operation, in four shapes, and the calls that apply them to images.
//
// The calls size the result and hand the operation plain descriptors; the operation checks the pixel kinds
// (-1 for one it does not take) and does the work. A null rectangle is the whole image. An operator keeps its
// parameters and results in its own fields. Declaring one takes a few lines:
//
//     struct invertop : img2op {};                                                      // in the header
//     VEK_DECLARE_OPERATOR(invertop);
//
//     VEK_OPERATOR(invertop, img2op, .exec = adapt<invert>, .outspec = imgspec_grey);   // in the source
#pragma once

#include <vek/imglib/area.h>
#include <vek/objects/class.h>

namespace vek {

/// One operand as a caller names it, and as the operation sees it.
struct imagearea {
    const image* img;
    const lrect* rect;
};

struct imgarea {
    imgdscr* dscr;
    const lrect* rect;
};

template <class Exec>
struct OperatorOps : optable {
    Exec* exec;
};

/// A measurement over one image.
struct img1op : object {
    using Ops = OperatorOps<int(img1op* self, const imgdscr* img, const lrect* roi)>;
};

/// A measurement over several images.
struct img1mop : object {
    using Ops = OperatorOps<int(img1mop* self, imgarea* main, imgarea* operands, uint32_t n)>;
};

/// A filter from one image into another, whose pixels are of the kind `outspec`.
struct img2op : object {
    using Ops = OperatorOps<int(img2op* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst,
                                const lrect* dstrect)>;
    imgspec outspec;
};

/// A filter with further operands.
struct img2mop : object {
    using Ops = OperatorOps<int(img2mop* self, imgarea* dst, imgarea* src, imgarea* operands, uint32_t n)>;
    imgspec outspec;
};

VEK_DECLARE_ABSTRACT_CLASS(img1op);
VEK_DECLARE_ABSTRACT_CLASS(img1mop);
VEK_DECLARE_ABSTRACT_CLASS(img2op);
VEK_DECLARE_ABSTRACT_CLASS(img2mop);

/// These give the operation's result, or -1 when memory runs out.
int image_analyze(const image* img, const lrect* roi, img1op* op);
int image_manalyze(image* img, const lrect* roi, const imagearea* operands, uint32_t n, img1mop* op);

/// An empty destination becomes a picture of the source area cut to the source, with that part's corner on
/// its own. Any other keeps its size, and its pixels outside the area if it is of the right kind. 0 at once
/// for an empty source; -1 if the two share their pixels.
int image_filter(const image* src, const lrect* srcrect, image* dst, const lrect* dstrect, img2op* op);
int image_mfilter(image* dst, const lrect* dstrect, const image* src, const lrect* srcrect,
                  const imagearea* operands, uint32_t n, img2mop* op);

/// What VEK_OPERATOR is told. A new operator's own fields are zero until `setup` says otherwise.
template <class Op, class Root>
struct OperatorDefinition {
    decltype(Root::Ops::exec) exec;
    imgspec outspec;
    void (*setup)(Op* self);
    int (*allocate)(Op* self); ///< after `setup`; a failure must leave nothing behind
    void (*teardown)(Op* self);

    Op* construct(Op* self) const
    {
        const optable* table = self->vspec;
        *self = {};
        self->vspec = table;
        if constexpr (requires(Root root) { root.outspec; })
            self->outspec = outspec;
        if (setup)
            setup(self);
        return allocate && allocate(self) < 0 ? nullptr : self;
    }

    void destruct(Op* self) const
    {
        if (teardown)
            teardown(self);
    }
};

/// An operator that looks after itself: `Scoped<bwcpyop> copy;`, then `&copy`.
template <class Op>
struct Scoped : Op {
    Scoped() { built = vek::construct(class_for(static_cast<Op*>(this)), this, nullptr); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    ~Scoped()
    {
        if (built)
            vek::destruct(this);
    }

    bool built; ///< false only if the operator takes memory at the start, and there was none
};

} // namespace vek

// clang-format off
/// Declares the class of an operator or store, with `<name>_init` (0 or -1) and `<name>_term`. The second form
/// leaves out `<name>_init`, for one that takes further arguments.
#define VEK_DECLARE_OPERATOR(name)                                                                           \
    int name##_init(name* self);                                                                             \
    VEK_DECLARE_OPERATOR_CLASS(name)
#define VEK_DECLARE_OPERATOR_CLASS(name)                                                                     \
    VEK_DECLARE_CLASS(name, name::Ops);                                                                      \
    inline const ::vek::objctspec* class_for(const name*) { return &class_##name; }                          \
    void name##_term(name* self)

/// Defines a declared operator. What follows its root are the members of OperatorDefinition, by name.
#define VEK_OPERATOR(name, root, ...)                                                                        \
    int name##_init(name* self) { return ::vek::construct(&class_##name, self, nullptr) ? 0 : -1; }          \
    VEK_OPERATOR_CLASS(name, root, __VA_ARGS__)
#define VEK_OPERATOR_CLASS(name, root, ...)                                                                  \
    constexpr ::vek::OperatorDefinition<name, root> name##_definition{__VA_ARGS__};                          \
    static name* name##_construct(name* self) { return name##_definition.construct(self); }                  \
    static void name##_destruct(name* self) { name##_definition.destruct(self); }                            \
    void name##_term(name* self) { ::vek::destruct(self); }                                                  \
    VEK_CLASS(name, root, .construct = ::vek::adapt<name##_construct>,                                       \
              .destruct = ::vek::adapt<name##_destruct>);                                                    \
    constinit const name::Ops vspec_##name{{&class_##name}, name##_definition.exec}
// clang-format on
