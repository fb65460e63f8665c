/*
 * Copies a colour window, then draws straight lines into the copy. Each filter runs copy_and_draw
 * with its own drawing function, and all of these end in draw_line. That clips the line to the
 * destination window first, so its loop can step through memory by byte offsets without testing
 * each pixel.
 */
#include <vek/imglib/pixels/draw.h>
#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>

namespace vek {

namespace {

bool lies_inside(lpnt p, const lrect& area)
{
    return area.left <= p.x && p.x < area.right && area.top <= p.y && p.y < area.bottom;
}

// A quick rejection only: a line that passes outside a corner can give false until clip_line has
// moved an end.
bool both_beyond_one_edge(lpnt a, lpnt b, const lrect& area)
{
    return std::max(a.x, b.x) < area.left || std::max(a.y, b.y) < area.top ||
           std::min(a.x, b.x) >= area.right || std::min(a.y, b.y) >= area.bottom;
}

/// Where the line from `a` to `b` meets the first edge that `outside`, one of its ends, lies beyond.
lpnt crossing(lpnt a, lpnt b, lpnt outside, const lrect& area)
{
    // The product of two differences of coordinates needs more than 64 bits.
    using Wide = __int128;
    const Wide dx = Wide{b.x} - a.x;
    const Wide dy = Wide{b.y} - a.y;
    const auto in_column = [&](int32_t x) {
        return lpnt{x, static_cast<int32_t>(a.y + (Wide{x} - a.x) * dy / dx)};
    };
    const auto in_line = [&](int32_t y) {
        return lpnt{static_cast<int32_t>(a.x + (Wide{y} - a.y) * dx / dy), y};
    };

    // The ends are not both beyond this edge, so they differ in this coordinate and the divisor is
    // not zero. With the left edge at 0, a line from (-5, 0) to (5, 10) enters at y = 0 + 5 * 10 /
    // 10 = 5.
    if (outside.x < area.left)
        return in_column(area.left);
    if (outside.y < area.top)
        return in_line(area.top);
    return outside.x >= area.right ? in_column(area.right - 1) : in_line(area.bottom - 1);
}

/// Moves the ends along the line until both are inside. False if the line misses the area.
bool clip_line(lpnt& a, lpnt& b, const lrect& area)
{
    // Each pass brings one end onto an edge it lay beyond. The point found may still lie beyond
    // another edge, hence the repeated test.
    while (!both_beyond_one_edge(a, b, area)) {
        if (!lies_inside(a, area))
            a = crossing(a, b, a, area);
        else if (!lies_inside(b, area))
            b = crossing(a, b, b, area);
        else
            return true;
    }
    return false;
}

/// One axis of a line: how many pixels it spans, and the bytes from one to the next.
struct Stride {
    int64_t steps;
    ptrdiff_t bytes;

    Stride(int64_t distance, ptrdiff_t unit) : steps(std::abs(distance)), bytes(distance < 0 ? -unit : unit)
    {}
};

/// Bresenham's method.
void draw_line(const Target& canvas, lpnt a, lpnt b, rgb24 colour)
{
    if (canvas.empty() || !clip_line(a, b, canvas.rect))
        return;
    Stride major(b.x - a.x, imgspec_colour);
    Stride minor(b.y - a.y, canvas.pitch);
    // Steps and bytes change places together, so one loop serves flat and steep lines.
    if (major.steps < minor.steps)
        std::swap(major, minor);

    ptrdiff_t offset =
        (a.y - canvas.rect.top) * canvas.pitch + ptrdiff_t{a.x - canvas.rect.left} * imgspec_colour;
    // From (0, 0) to (4, 2) the error starts at 2 * 2 - 4 = 0 and then alternates between 4 and 0.
    // The pixels are (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
    int64_t error = 2 * minor.steps - major.steps;
    // One pixel more than there are steps, so a line whose ends coincide still draws one.
    for (int64_t step = 0; step <= major.steps; ++step) {
        *reinterpret_cast<rgb24*>(canvas.origin + offset) = colour;
        offset += major.bytes;
        if (error > 0) {
            offset += minor.bytes;
            error -= 2 * major.steps;
        }
        error += 2 * minor.steps;
    }
}

void draw_one_line(drawlineop* self, const Target& canvas)
{
    draw_line(canvas, self->p1, self->p2, self->color);
}

void draw_outline(drawrectop* self, const Target& canvas)
{
    const auto [left, top, right, bottom] = self->r;
    draw_line(canvas, {left, top}, {right, top}, self->color);
    draw_line(canvas, {left, bottom}, {right, bottom}, self->color);
    draw_line(canvas, {left, top}, {left, bottom}, self->color);
    draw_line(canvas, {right, top}, {right, bottom}, self->color);
}

void draw_listed_lines(drawmultilineop* self, const Target& canvas)
{
    // The fields are read into the operator itself, so a missing one takes what an earlier record
    // or run left there.
    for (uint32_t index = 0; index < self->lines.size(); ++index) {
        // One at a time, because any of them may be missing.
        mrcrd_read(&self->lines, index, {{"Start", &self->p1}});
        mrcrd_read(&self->lines, index, {{"End", &self->p2}});
        mrcrd_read(&self->lines, index, {{"Color", &self->color}});
        draw_line(canvas, self->p1, self->p2, self->color);
    }
}

template <class Op, auto draw>
void copy_and_draw(Op* self, Source from, Target to)
{
    // The copy comes first, or it would cover the lines.
    window_copy(from, to, imgspec_colour);
    draw(self, to);
}

template <class Op, auto draw>
constexpr auto drawing = adapt<window_filter<Op, imgspec_colour, imgspec_colour, copy_and_draw<Op, draw>>>;

} // namespace

VEK_OPERATOR(drawlineop, img2op, .exec = drawing<drawlineop, draw_one_line>, .outspec = imgspec_colour);
VEK_OPERATOR(drawrectop, img2op, .exec = drawing<drawrectop, draw_outline>, .outspec = imgspec_colour);
VEK_OPERATOR(
    drawmultilineop, img2op, .exec = drawing<drawmultilineop, draw_listed_lines>, .outspec = imgspec_colour,
    .setup = [](drawmultilineop* self) { mrcrd_init(&self->lines, &rcrddscr_null); },
    .teardown = [](drawmultilineop* self) { mrcrd_term(&self->lines); });

int drawlineop_config(drawlineop* self, const lpnt* start, const lpnt* end, const rgb24* color)
{
    self->p1 = *start;
    self->p2 = *end;
    self->color = *color;
    return 0;
}

int drawrectop_config(drawrectop* self, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color)
{
    self->r = {x1, y1, x2, y2};
    lrect_normalize(&self->r);
    // The lowest byte goes first: 0x102030 becomes 0x30, 0x20, 0x10. The top eight bits are
    // dropped.
    self->color = rgb24{static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                        static_cast<uint8_t>(color >> 16)};
    return 0;
}

int drawmultilineop_config(drawmultilineop* self, const mrcrd* lines)
{
    mrcrd_copy(&self->lines, lines);
    return 0;
}

} // namespace vek
