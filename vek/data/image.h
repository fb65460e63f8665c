// The image value: a handle to shared, counted, copy-on-write pixels.
//
// Pixels may be written only through a handle that holds them alone, which image_redef() brings about.
// Operators and stores never see handles; they work on descriptors. An image is empty when its width or its
// height is 0.
#pragma once

#include <vek/objects/buf.h>
#include <vek/objects/serport.h>
#include <vek/objects/value.h>

namespace vek {

/// The kind of a pixel, which is also its size in bytes.
using imgspec = int16_t;
inline constexpr imgspec imgspec_grey = 1;
inline constexpr imgspec imgspec_colour = 3; ///< blue, green, red
inline constexpr imgspec imgspec_word = 4;   ///< uint32_t
inline constexpr imgspec imgspec_double = 8;

/// The size of a pixel of one of those four kinds; 0 for any other.
int32_t imgspec_pixsize(imgspec spec);

/// Line y starts at `lines[y]`, which is `pixels + y * pitch`. Line 0 is the top of the picture. The padding
/// at the end of a line is copied, compared and sent with it. The kind may be any that a peer has sent, and a
/// picture without bytes (of kind 0, too) has no `lines`: check the kind and the size first.
struct imgdscr {
    imgspec spec;
    uint32_t width;
    uint32_t height;
    uint32_t pitch;
    uint8_t** lines;
    uint8_t* pixels;
};

inline bool imgdscr_empty(const imgdscr* self)
{
    return self->width == 0 || self->height == 0;
}

/// Fills a descriptor whose line table and pixels follow it directly, in memory that the caller supplies.
void imgdscr_set(imgdscr* self, imgspec spec, uint32_t width, uint32_t height, uint32_t pitch);

/// On the wire: the kind in 16 bits, width and height in 32, then the lines with their padding.
int imgdscr_push(const imgdscr* self, serport* port);

/// The pitch of such an image, its lines padded to four bytes. -1 for a negative kind or a size beyond 32
/// bits.
int64_t image_pitch(imgspec spec, uint32_t width, uint32_t height);

/// One block that also holds the line table and the pixels. Lines without any bytes have no table.
struct imgrep {
    int32_t shares;
    imgdscr dscr;
};

/// What every empty handle starts from. It is never counted, written or freed.
extern const imgrep imgrep_null;

/// A black picture, or a copy, with one share. Null for an impossible size or when memory runs out.
imgrep* imgrep_create(imgspec spec, uint32_t width, uint32_t height);
imgrep* imgrep_clone(const imgrep* rep);
void imgrep_destroy(imgrep* rep);
int imgrep_equal(const imgrep* a, const imgrep* b);

struct image {
    imgrep* rep;
    buf scratch; ///< working space for the calls with several operands; never shared or sent
};

extern const image image_null;

inline imgdscr* image_dscr(image* self)
{
    return &self->rep->dscr;
}

inline const imgdscr* image_dscr(const image* self)
{
    return &self->rep->dscr;
}

void image_init(image* self);
void image_term(image* self);
void image_clear(image* self);
void image_copy(image* self, const image* source);
void image_swap(image* a, image* b);

/// Gives the handle pixels of that kind and size, and of its own. They keep their values if the shape stays
/// the same, and are black otherwise. 0, or -1 with the handle unchanged.
int image_redef(image* self, imgspec spec, uint32_t width, uint32_t height);

// Declares image_push, image_pull, image_pushv, image_pullv.
VEK_DECLARE_WIRE(image, image);

template <>
struct Wire<image> : ElementWire<image, image_push, image_pull, sizeof(imgspec) + 2 * sizeof(uint32_t)> {};

template <>
struct Value<image> : HandleValue<image, image_init, image_term, image_clear, image_copy, image_swap> {
    static bool equal(const image* a, const image* b) { return imgrep_equal(a->rep, b->rep); }
};

/// An image that looks after itself.
using Image = Holder<image>;

} // namespace vek
