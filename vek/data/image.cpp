/*
 * Keeps pictures in counted blocks that handles share until one of them needs to write.
 * imgrep_create lays out header, line table and pixels in a single allocation, image_copy adds a
 * share, and image_clear gives one up and frees the block with the last. image_redef is the step
 * before writing: it leaves the handle with a block whose count is 1. image_pitch checks a size
 * before memory is taken, and the 32-bit byte counts of these blocks rely on that.
 */
#include <vek/data/image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vek {

constinit const imgrep imgrep_null{};
constinit const image image_null{const_cast<imgrep*>(&imgrep_null), {}};

namespace {

/// Pixels start on a cache line, which vector loads and stores reward.
constexpr size_t pixel_alignment = 64;

uint32_t pixel_bytes(const imgdscr& dscr)
{
    return dscr.height * dscr.pitch;
}

bool has_shape(const imgdscr& dscr, imgspec spec, uint32_t width, uint32_t height)
{
    return dscr.spec == spec && dscr.width == width && dscr.height == height;
}

void fill_line_table(imgdscr* self)
{
    for (size_t y = 0; y < self->height; ++y)
        self->lines[y] = self->pixels + y * self->pitch;
}

} // namespace

int32_t imgspec_pixsize(imgspec spec)
{
    const bool known =
        spec == imgspec_grey || spec == imgspec_colour || spec == imgspec_word || spec == imgspec_double;
    return known ? spec : 0;
}

void imgdscr_set(imgdscr* self, imgspec spec, uint32_t width, uint32_t height, uint32_t pitch)
{
    // The memory must hold the descriptor, `height` pointers and `height * pitch` bytes in a row.
    // The pixels are not aligned to a cache line here, unlike in imgrep_create.
    auto* lines = reinterpret_cast<uint8_t**>(self + 1);
    *self = {spec, width, height, pitch, lines, reinterpret_cast<uint8_t*>(lines + height)};
    fill_line_table(self);
}

int imgdscr_push(const imgdscr* self, serport* port)
{
    const bufseg segments[] = {
        segment(&self->spec, sizeof self->spec), segment(&self->width, sizeof self->width),
        segment(&self->height, sizeof self->height), segment(self->pixels, pixel_bytes(*self))};
    return ops(port).push(port, segments, pixel_bytes(*self) ? 4 : 3);
}

int64_t image_pitch(imgspec spec, uint32_t width, uint32_t height)
{
    // Rectangles have signed coordinates, so a side must fit those too.
    if (spec < 0 || width > INT32_MAX || height > INT32_MAX)
        return -1;
    // Five colour pixels take 15 bytes, and (15 + 3) / 4 * 4 gives a pitch of 16. The next line
    // keeps pitch times height within 32 bits: for 40000 by 40000 colour pixels the pitch is
    // 120000, above the limit of 107374, so the answer is -1.
    const int64_t pitch = (int64_t{width} * spec + 3) / 4 * 4;
    return pitch <= UINT32_MAX / std::max(height, 1U) ? pitch : -1;
}

imgrep* imgrep_create(imgspec spec, uint32_t width, uint32_t height)
{
    const int64_t pitch = image_pitch(spec, width, height);
    if (pitch < 0)
        return nullptr;

    // Without pixels there is no line table either: a mere height from outside must not cost memory.
    const size_t bytes = pitch * height;
    // The 64 spare bytes let std::align move the start up to a boundary and still fit `bytes`, so
    // it cannot return null below.
    size_t pixel_space = bytes ? bytes + pixel_alignment : 0;
    const size_t table_space = bytes ? height * sizeof(uint8_t*) : 0;
    auto* rep = static_cast<imgrep*>(std::calloc(1, sizeof(imgrep) + table_space + pixel_space));
    if (!rep)
        return nullptr;

    *rep = {.shares = 1, .dscr = {spec, width, height, static_cast<uint32_t>(pitch)}};
    if (bytes) {
        rep->dscr.lines = reinterpret_cast<uint8_t**>(rep + 1);
        void* pixels = rep->dscr.lines + height;
        rep->dscr.pixels = static_cast<uint8_t*>(std::align(pixel_alignment, bytes, pixels, pixel_space));
        fill_line_table(&rep->dscr);
    }
    return rep;
}

imgrep* imgrep_clone(const imgrep* rep)
{
    imgrep* clone = imgrep_create(rep->dscr.spec, rep->dscr.width, rep->dscr.height);
    if (clone)
        std::copy_n(rep->dscr.pixels, pixel_bytes(rep->dscr), clone->dscr.pixels);
    return clone;
}

void imgrep_destroy(imgrep* rep)
{
    std::free(rep);
}

// Compares bytes, so 0.0 and -0.0 differ in a picture of doubles. The pitch needs no check, as it
// follows from the kind and the width.
int imgrep_equal(const imgrep* a, const imgrep* b)
{
    const imgdscr& first = a->dscr;
    return a == b || (has_shape(b->dscr, first.spec, first.width, first.height) &&
                      std::equal(first.pixels, first.pixels + pixel_bytes(first), b->dscr.pixels));
}

void image_init(image* self)
{
    *self = image_null;
}

void image_term(image* self)
{
    image_clear(self);
    buf_term(&self->scratch);
    buf_init(&self->scratch);
}

void image_clear(image* self)
{
    if (imgrep* rep = std::exchange(self->rep, image_null.rep); rep != &imgrep_null && --rep->shares < 1)
        imgrep_destroy(rep);
}

void image_copy(image* self, const image* source)
{
    // Also covers copying an image onto itself, where the clear below would lose the pixels before
    // they were shared.
    if (self->rep == source->rep)
        return;
    image_clear(self);
    // An empty source leaves the null block, so a 5 by 0 picture arrives as 0 by 0.
    if (!imgdscr_empty(image_dscr(source))) {
        self->rep = source->rep;
        ++self->rep->shares;
    }
}

void image_swap(image* a, image* b)
{
    std::swap(a->rep, b->rep);
}

int image_redef(image* self, imgspec spec, uint32_t width, uint32_t height)
{
    const bool same_shape = has_shape(self->rep->dscr, spec, width, height);
    if (same_shape && self->rep->shares == 1)
        return 0;
    imgrep* rep = same_shape ? imgrep_clone(self->rep) : imgrep_create(spec, width, height);
    if (!rep)
        return -1;
    image_clear(self);
    self->rep = rep;
    return 0;
}

int image_push(const image* value, serport* port)
{
    return imgdscr_push(image_dscr(value), port);
}

int image_pull(image* value, serport* port)
{
    imgspec spec = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    if (pull_values(port, &spec, &width, &height) < 0)
        return -1;

    // The size comes from the sender, so the port is asked about it before image_redef allocates.
    // If the final pull fails, the value already has the new shape.
    const int64_t pitch = image_pitch(spec, width, height);
    if (pitch < 0 || !serport_holds(port, height, pitch) || image_redef(value, spec, width, height) < 0)
        return -1;
    const imgdscr* dscr = image_dscr(value);
    return imgdscr_empty(dscr) ? 0 : serport_pull(port, dscr->pixels, pixel_bytes(*dscr));
}

VEK_WIRE_ARRAYS(image, image);

} // namespace vek
