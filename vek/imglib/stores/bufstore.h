// A picture in a caller's byte buffer, laid out as most other code expects it: the top line first, no
// padding, and colour as red, green, blue.
//
// A save with a file rectangle goes into the picture that is there, and must be of its kind. Any other
// replaces the picture and resizes the buffer. Only grey and colour pictures are loaded and saved.
#pragma once

#include <vek/imglib/store.h>

namespace vek {

struct bufstore : imgstore {
    buf* buffer; ///< stays the caller's
};
// Declares bufstore_init, bufstore_term.
VEK_DECLARE_OPERATOR(bufstore);

/// Sizes the buffer for such a picture, without clearing it. 0, or -1 with the store unchanged for an
/// impossible size or when memory runs out.
int bufstore_open(bufstore* self, buf* buffer, imgspec spec, uint32_t width, uint32_t height);

/// Leaves the buffer as it is.
void bufstore_close(bufstore* self);

} // namespace vek
