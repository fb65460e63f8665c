#include <vek/imglib/operator.h>

namespace vek {

namespace {

template <class Filter>
Filter* filter_construct(Filter* self)
{
    self->outspec = 0;
    return self;
}

int reserve_operands(image* holder, uint32_t n)
{
    return n <= UINT32_MAX / sizeof(imgarea) ? buf_resize(&holder->scratch, n * sizeof(imgarea)) : -1;
}

imgarea area_of(const image* img, const lrect* rect)
{
    return {&img->rep->dscr, rect};
}

imgarea* list_operands(image* holder, const imagearea* operands, uint32_t n)
{
    auto* areas = reinterpret_cast<imgarea*>(holder->scratch.data);
    for (uint32_t i = 0; i < n; ++i)
        areas[i] = area_of(operands[i].img, operands[i].rect);
    return areas;
}

/// Gives a filter's destination pixels of its own. An empty destination becomes a new picture of the size of
/// the source area cut to the source, `cut`, which is written whole, that part's corner on the picture's.
/// 1 for a new picture, 0 for a destination that keeps its size, -1 when there is no memory.
int prepare_destination(const image* src, const lrect* srcrect, image* dst, imgspec spec, lrect* cut)
{
    // A source of kind 0 has any size for no bytes, and must not make the result cost gigabytes.
    if (image_dscr(src)->spec == 0)
        return -1;
    const bool fresh = imgdscr_empty(image_dscr(dst));
    const lrect size = fresh ? (*cut = area_clipped(image_dscr(src), srcrect)) : area_whole(image_dscr(dst));
    if (image_redef(dst, spec, size.right - size.left, size.bottom - size.top) < 0)
        return -1;
    return fresh ? 1 : 0;
}

/// Where the source area lies on a new picture that holds its part `cut`: shifted so that the part starts
/// at the corner.
lrect placed_on_corner(const lrect& given, const lrect& cut)
{
    const auto moved = [](int32_t coordinate, int32_t by) {
        return static_cast<int32_t>(int64_t{coordinate} - by);
    };
    return {moved(given.left, cut.left), moved(given.top, cut.top), moved(given.right, cut.left),
            moved(given.bottom, cut.top)};
}

} // namespace

VEK_ROOT_CLASS(img1op);
VEK_ROOT_CLASS(img1mop);
VEK_ROOT_CLASS(img2op, .construct = adapt<filter_construct<img2op>>);
VEK_ROOT_CLASS(img2mop, .construct = adapt<filter_construct<img2mop>>);

int image_analyze(const image* img, const lrect* roi, img1op* op)
{
    return ops(op).exec(op, image_dscr(img), roi);
}

int image_manalyze(image* img, const lrect* roi, const imagearea* operands, uint32_t n, img1mop* op)
{
    if (reserve_operands(img, n) < 0)
        return -1;
    imgarea main = area_of(img, roi);
    return ops(op).exec(op, &main, list_operands(img, operands, n), n);
}

int image_filter(const image* src, const lrect* srcrect, image* dst, const lrect* dstrect, img2op* op)
{
    if (imgdscr_empty(image_dscr(src)))
        return 0;
    if (src->rep == dst->rep)
        return -1;
    lrect cut{};
    const int fresh = prepare_destination(src, srcrect, dst, op->outspec, &cut);
    if (fresh < 0)
        return -1;
    return fresh ? ops(op).exec(op, image_dscr(src), &cut, image_dscr(dst), nullptr)
                 : ops(op).exec(op, image_dscr(src), srcrect, image_dscr(dst), dstrect);
}

int image_mfilter(image* dst, const lrect* dstrect, const image* src, const lrect* srcrect,
                  const imagearea* operands, uint32_t n, img2mop* op)
{
    if (imgdscr_empty(image_dscr(src)))
        return 0;
    if (src->rep == dst->rep || reserve_operands(dst, n) < 0)
        return -1;
    lrect cut{};
    const int fresh = prepare_destination(src, srcrect, dst, op->outspec, &cut);
    if (fresh < 0)
        return -1;
    // The operands' areas go with the source's as it is given, so here it is the destination's that moves.
    lrect placed{};
    if (fresh)
        placed = placed_on_corner(area_given(image_dscr(src), srcrect), cut);
    imgarea to = area_of(dst, fresh ? &placed : dstrect);
    imgarea from = area_of(src, srcrect);
    return ops(op).exec(op, &to, &from, list_operands(dst, operands, n), n);
}

} // namespace vek
