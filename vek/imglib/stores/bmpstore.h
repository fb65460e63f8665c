// Uncompressed BMP files: 8 bits a pixel as grey (the palette is ignored), 24 as colour.
//
// Any rectangle is read straight from the file. A save with a file rectangle goes into the picture that is
// there, in place, and must be of its kind; any other replaces the picture. An empty area writes nothing.
// A save to the store's own file has reached the disk when it gives 0. Every failure of the stream is -1.
#pragma once

#include <vek/imglib/store.h>
#include <vek/objects/file.h>

namespace vek {

/// The start of the file, as it stands there.
struct [[gnu::packed]] BmpFileHeader {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};

struct bmpstore : imgstore {
    file ownfile;
    stream* curstream; ///< `ownfile`, a bound stream, or null while closed
    BmpFileHeader filehdr;
    buf info;      ///< all that lies between the file header and the pixels; empty without a picture
    uint32_t line; ///< bytes from one line of the file to the next
};
// Declares bmpstore_init, bmpstore_term.
VEK_DECLARE_OPERATOR(bmpstore);

/// Opens a regular file, or creates it. -1, with the file untouched, unless it is empty or a whole picture
/// that we can read. A store that is open gives 0 only for the path it was opened with.
int bmpstore_open(bmpstore* self, const char* path);

/// Closes the store's own file. If it has never held a picture, it is deleted.
void bmpstore_close(bmpstore* self);

/// Opens the store on a caller's stream, from which no header is read. A store that is open gives 0 only for
/// the stream it is using.
int bmpstore_bind(bmpstore* self, stream* target);

/// Lets go of a bound stream. The store remembers the picture's kind and size.
void bmpstore_unbind(bmpstore* self);

} // namespace vek
