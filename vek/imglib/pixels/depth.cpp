/*
 * Copies the three colour bytes of each pixel between pixels of three and of four bytes, line by
 * line. Without a callback, exec loops over the whole area before it returns. With one, it only
 * stores the area in the operator and posts an event; on_row_event then converts a line and posts
 * again, until the last line is done and the callback runs.
 */
#include <vek/imglib/pixels/depth.h>
#include <vek/imglib/simd.h>
#include <vek/kernel/kernel.h>

namespace vek {

namespace {

// The kinds serve as bytes per pixel. Widening pixel 2 reads bytes 6 to 8 and writes bytes 8 to
// 10, so byte 11 keeps its value.
template <imgspec in_kind, imgspec out_kind>
void convert_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        for (int channel = 0; channel < imgspec_colour; ++channel)
            out[out_kind * x + channel] = in[in_kind * x + channel];
}

template <class Op, imgspec in, imgspec out>
struct Converter {
    /// True while there are more.
    static bool convert_next_line(Op* self)
    {
        // Converts before it tests for the end, so at least one line must be left; exec returns
        // early for an empty area.
        vectorised<convert_row<in, out>>(self->src->lines[self->srcy++] + ptrdiff_t{self->srcx} * in,
                                         self->dst->lines[self->dsty++] + ptrdiff_t{self->dstx} * out,
                                         self->count);
        return self->srcy < self->endy;
    }

    static void on_row_event(Op* self)
    {
        if (convert_next_line(self)) {
            kernel_event_post(self, &self->rowevent, &self->stand_in);
        } else {
            // Cleared before the call, so that the callback can start the operator again. Nothing
            // here touches the operator afterwards.
            self->busy = false;
            cbrec_call(self->done, self);
        }
    }

    static int exec(Op* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
    {
        // A busy operator is refused before its fields change, since the pending event still needs
        // them.
        if (src->spec != in || dst->spec != out || self->busy)
            return -1;
        const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
        if (from.empty())
            return 0;

        self->src = src;
        self->dst = dst;
        self->count = from.width;
        self->srcx = from.rect.left;
        self->dstx = to.rect.left;
        self->srcy = from.rect.top;
        self->dsty = to.rect.top;
        self->endy = from.rect.bottom;
        if (self->done) {
            self->busy = true;
            kernel_event_post(self, &self->rowevent, &self->stand_in);
        } else {
            while (convert_next_line(self)) {
            }
        }
        return 0;
    }

    static void setup(Op* self)
    {
        self->rowevent = {self, adapt<on_row_event>};
        tmr_init(&self->stand_in, self, adapt<on_row_event>);
    }

    static void teardown(Op* self)
    {
        // While busy, an event or the timer still holds a pointer to this operator.
        if (self->busy)
            kernel_event_withdraw(self, &self->rowevent, &self->stand_in);
    }

    static int init(Op* self, const cbrec* done)
    {
        if (!construct(class_for(self), self, nullptr))
            return -1;
        self->done = done;
        return 0;
    }
};

using Widen = Converter<rgb24to32, imgspec_colour, imgspec_word>;
using Narrow = Converter<rgb32to24, imgspec_word, imgspec_colour>;

} // namespace

VEK_OPERATOR_CLASS(rgb24to32, img2op, .exec = adapt<Widen::exec>, .outspec = imgspec_word,
                   .setup = Widen::setup, .teardown = Widen::teardown);
VEK_OPERATOR_CLASS(rgb32to24, img2op, .exec = adapt<Narrow::exec>, .outspec = imgspec_colour,
                   .setup = Narrow::setup, .teardown = Narrow::teardown);

int rgb24to32_init(rgb24to32* self, const cbrec* done)
{
    return Widen::init(self, done);
}

int rgb32to24_init(rgb32to24* self, const cbrec* done)
{
    return Narrow::init(self, done);
}

} // namespace vek
