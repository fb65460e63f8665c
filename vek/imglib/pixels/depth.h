// Between colour pixels and 32-bit pixels, whose first three bytes are the same. The fourth is left alone.
//
// Given a callback, these filters convert nothing during the call but one line in each kernel event, so that
// a large picture does not hold up the loop. Until the callback has run, with the operator as its argument,
// the caller keeps both images alive and unchanged, and a further call gives -1. An empty area is done at
// once, without the callback. Ending the operator abandons the conversion.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/kernel/cbrec.h>
#include <vek/kernel/timer.h>

namespace vek {

struct DepthConversion : img2op {
    const imgdscr* src;
    imgdscr* dst;
    const cbrec* done; ///< null to convert at once
    cbrec rowevent;
    tmr stand_in; ///< converts the next line instead when the kernel's queue had no room for `rowevent`
    bool32 busy;
    uint32_t count; ///< pixels in a line
    int32_t srcx;
    int32_t dstx;
    int32_t srcy; ///< the next line
    int32_t dsty;
    int32_t endy;
};

struct rgb24to32 : DepthConversion {};
struct rgb32to24 : DepthConversion {};
// These declare rgb24to32_term, rgb32to24_term.
VEK_DECLARE_OPERATOR_CLASS(rgb24to32);
VEK_DECLARE_OPERATOR_CLASS(rgb32to24);

/// `done` may be null, and otherwise must stay in place. 0 or -1.
int rgb24to32_init(rgb24to32* self, const cbrec* done);
int rgb32to24_init(rgb32to24* self, const cbrec* done);

} // namespace vek
