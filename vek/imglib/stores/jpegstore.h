// JPEG files, grey or colour, coded by libjpeg.
//
// The whole picture moves every time and the rectangles are not used; a smaller destination gets the top-left
// part. A save replaces the file's contents with a baseline JPEG of quality 100, which still halves the
// resolution of the colours, and has reached the disk when it gives 0. A damaged file is -1, after libjpeg's
// own message, and leaves the image as it was.
//
// A load takes what the picture needs: its pixels and, for a file of several scans (progressive, or with its
// components in several scans), libjpeg's coefficients, two bytes for each sample of each component. libjpeg
// is held to that and a few lines of working space. Only a Huffman-coded file is held to a size: see
// jpegstore_open. As each scan decodes all the blocks of its components, a load refuses a file whose scans
// code again what an earlier scan coded, or that has more than jpegstore_most_scans of them; and as libjpeg
// would make up a component that no scan codes, a load refuses a file whose scans leave one uncoded. Each is
// -1 with a line that says why.
#pragma once

#include <vek/imglib/store.h>
#include <vek/objects/file.h>

namespace vek {

/// Its `spec` is the file's number of components. Only 1 and 3 can be loaded.
struct jpegstore : imgstore {
    file ownfile;
};
// Declares jpegstore_init, jpegstore_term.
VEK_DECLARE_OPERATOR(jpegstore);

/// The most scans that a loaded file may have. libjpeg's encoders take scripts of at most 100 scans, and its
/// own progressions have 6 to 14. A crafted file need not stop there: one whose scans each code a new bit of
/// a single coefficient may have 3 x 64 x 14 of them without coding anything twice, and every scan decodes
/// all the blocks of its component again. An arithmetic-coded file that claims 4096 x 4096 in colour loads
/// in 1.1 s with 128 such scans, in 1.4 KB; with 2,688 of them it took 24 s.
inline constexpr int32_t jpegstore_most_scans = 128;

inline constexpr int32_t jpegstore_reading = 0; ///< an existing file, whose header is read
inline constexpr int32_t jpegstore_writing = 1; ///< a new file, or one that is emptied

/// Opens a regular file in one of those modes. 0 or -1. A store that is open gives 0 only for the path it was
/// opened with. A Huffman-coded file holds at least a bit for each block of 8 x 8 samples of each component;
/// one with fewer bytes than that is refused here, with a line on standard error that names its
/// size and the picture it claims. An arithmetic-coded file has no such floor: a valid one of a hundred bytes
/// may hold a picture of any size, and its load takes what that picture needs.
int jpegstore_open(jpegstore* self, const char* path, int32_t mode);

/// The store remembers the picture's kind and size.
void jpegstore_close(jpegstore* self);

} // namespace vek
