/*
 * Reads and writes BMP pictures through a stream, which is either the store's own file or one the
 * caller has bound. Opening a file checks its headers and records the kind, size, line length and
 * pixel offset; loads and patches then use these to seek to each line. A save that replaces the
 * picture writes the file from its start and records the new layout only after the last line. The
 * bytes kept in `info` also show whether the store has held a picture, which decides if closing
 * deletes the file.
 */
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/stores/bmpstore.h>
#include <vek/imglib/stores/picture_file.h>

#include <bit>
#include <cstring>

namespace vek {

namespace {

static_assert(std::endian::native == std::endian::little, "the headers are read and written as they lie");

struct InfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; ///< positive: the bottom line comes first
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

struct PaletteEntry {
    rgb24 colour;
    uint8_t reserved;
};

/// What we write behind the file header. A colour picture goes without the palette.
struct HeaderBlock {
    InfoHeader header;
    PaletteEntry palette[channel_values];
};

constexpr uint16_t signature = 'B' | 'M' << 8;
constexpr int bits_per_byte = 8;

bool seek(stream* in, int64_t offset)
{
    return ops(in).seek(in, offset, SEEK_SET) == 0;
}

// A short read counts as a failure, so a truncated file cannot leave a line half filled unnoticed.
bool read_all(stream* in, void* bytes, int64_t count)
{
    return ops(in).read(in, bytes, count) == count;
}

bool write_all(stream* out, const void* bytes, int64_t count, const char* complaint)
{
    // Nothing to write is a success without a call to the stream, as for the padding of a line
    // that needs none.
    if (count == 0 || ops(out).write(out, bytes, count) == count)
        return true;
    std::perror(complaint);
    return false;
}

// Leaves the stream at its end, so the caller has to seek before it reads.
int64_t stream_size(stream* in)
{
    return ops(in).seek(in, 0, SEEK_END) == 0 ? ops(in).tell(in) : -1;
}

/// Moves to where line `y` of an area begins.
bool seek_row(bmpstore* self, const lrect& area, int64_t y)
{
    const int64_t lines_below = self->height - 1 - (area.top + y);
    return seek(self->curstream,
                self->filehdr.bfOffBits + lines_below * self->line + int64_t{area.left} * self->spec);
}

// Leaves `open` and `curstream` alone. The empty `info` is what bmpstore_close() takes as the sign
// that there is no picture.
void forget_picture(bmpstore* self)
{
    imgstore_describe(self, 0, 0, 0);
    self->filehdr = {};
    self->line = 0;
    buf_term(&self->info);
    buf_init(&self->info);
}

// Reading

/// The length of the file's lines, or -1 if it holds no picture that we can read. Some programs leave out
/// the padding, which shows in the size that they declare; others declare nonsense.
int64_t line_length(const BmpFileHeader& file_header, const InfoHeader& header)
{
    const imgspec spec = header.biBitCount / bits_per_byte;
    // A height that is not positive is refused: seek_row() counts from the bottom line, and the
    // height is a divisor below.
    if (header.biSize < sizeof header || header.biCompression != 0 || header.biHeight <= 0 ||
        header.biBitCount % bits_per_byte != 0 || !imgspec_storable(spec))
        return -1;
    const int64_t padded = image_pitch(spec, header.biWidth, header.biHeight);
    // Lines are normally padded to a multiple of 4 bytes. Five colour pixels take 15, so with 10
    // lines a declared 150 bytes means 15 a line, without padding, while 160 or nonsense gives the
    // padded 16.
    const int64_t declared = (file_header.bfSize - file_header.bfOffBits) / uint32_t(header.biHeight);
    return padded >= 0 && declared == int64_t{header.biWidth} * spec ? declared : padded;
}

int read_headers(bmpstore* self)
{
    stream* in = self->curstream;
    const int64_t file_size = stream_size(in);
    // An empty file, such as one just created, is accepted as a store without a picture. A size of
    // -1 goes on and fails at the comparison with the file size below.
    if (file_size == 0)
        return 0;

    BmpFileHeader file_header;
    InfoHeader header;
    if (!seek(in, 0) || !read_all(in, &file_header, sizeof file_header) || file_header.bfType != signature ||
        file_header.bfOffBits < sizeof file_header + sizeof header || !read_all(in, &header, sizeof header))
        return -1;
    const int64_t line = line_length(file_header, header);
    if (line < 0 || file_header.bfOffBits + line * header.biHeight > file_size)
        return -1;
    // Reads the info header a second time, now with all that follows it up to the pixels. The
    // check of bfOffBits above keeps this subtraction from wrapping and `info` from being empty.
    if (buf_resize(&self->info, file_header.bfOffBits - sizeof file_header) < 0 ||
        !seek(in, sizeof file_header) || !read_all(in, self->info.data, self->info.size))
        return -1;

    imgstore_describe(self, header.biBitCount / bits_per_byte, header.biWidth, header.biHeight);
    self->filehdr = file_header;
    self->line = line;
    return 0;
}

int __bmpstore_load(bmpstore* self, const lrect* filerect, imgdscr* dst, const lrect* dstrect)
{
    if (!self->open || dst->spec != self->spec)
        return -1;
    const StoreAreas areas = imgstore_fit(self, filerect, dst, dstrect);
    const Target to(dst, areas.in_image);
    // Going from the area's bottom line upwards moves forwards through the file.
    for (int32_t y = to.height - 1; y >= 0; --y)
        if (!seek_row(self, areas.in_store, y) ||
            !read_all(self->curstream, to.row(y), int64_t{to.width} * self->spec))
            return -1;
    return 0;
}

// Writing

constexpr char line_complaint[] = "__bmpstore_save() line: ";

// Overwrites just the pixels inside the area. The headers, the palette, the padding and the rest
// of each line stay as they are.
int patch_picture(bmpstore* self, const lrect* filerect, const imgdscr* src, const lrect* srcrect)
{
    if (src->spec != self->spec)
        return -1;
    const StoreAreas areas = imgstore_fit(self, filerect, src, srcrect);
    const Source from(src, areas.in_image);
    for (int32_t y = from.height - 1; y >= 0; --y)
        if (!seek_row(self, areas.in_store, y) ||
            !write_all(self->curstream, from.row(y), int64_t{from.width} * self->spec, line_complaint))
            return -1;
    return 0;
}

/// A grey picture keeps the palette of the one it replaces, if that is laid out like ours.
HeaderBlock header_block(const bmpstore* self, const Source& from, imgspec spec, uint32_t line)
{
    HeaderBlock block{};
    if (self->spec == imgspec_grey && self->info.size == sizeof block)
        std::memcpy(&block, self->info.data, sizeof block);
    // biSize is 0 here if nothing was copied, and differs too if the old block began with a longer
    // header, whose bytes would not line up with this palette. Both get an even ramp of greys.
    if (block.header.biSize != sizeof block.header)
        for (int value = 0; value < channel_values; ++value)
            block.palette[value] = {
                rgb24{static_cast<uint8_t>(value), static_cast<uint8_t>(value), static_cast<uint8_t>(value)},
                0};

    block.header = {.biSize = sizeof block.header,
                    .biWidth = from.width,
                    .biHeight = from.height,
                    .biPlanes = 1,
                    .biBitCount = static_cast<uint16_t>(spec * bits_per_byte),
                    .biSizeImage = line * from.height};
    return block;
}

bool write_lines(stream* out, const Source& from, imgspec spec, uint32_t line)
{
    constexpr uint8_t padding[3] = {};
    const int64_t length = int64_t{from.width} * spec;
    for (int32_t y = from.height - 1; y >= 0; --y)
        if (!write_all(out, from.row(y), length, line_complaint) ||
            !write_all(out, padding, line - length, "__bmpstore_save() fill: "))
            return false;
    return true;
}

int replace_picture(bmpstore* self, const Source& from, imgspec spec)
{
    if (!imgspec_storable(spec))
        return -1;
    const uint32_t line = image_pitch(spec, from.width, from.height);
    // Has to run before the store's description is cleared below, because it looks at the old kind
    // and the old `info` to find a palette worth keeping.
    const HeaderBlock block = header_block(self, from, spec, line);
    const uint32_t block_size = spec == imgspec_grey ? sizeof block : sizeof block.header;
    const uint32_t pixels_at = sizeof(BmpFileHeader) + block_size;
    // Keeps the file size within its 32-bit field. For 10 by 10 colour pixels the lines are 32
    // bytes, the pixels start at 14 + 40 = 54, and the file size is 54 + 320 = 374.
    if (block.header.biSizeImage > UINT32_MAX - pixels_at)
        return -1;
    const BmpFileHeader file_header{signature, pixels_at + block.header.biSizeImage, 0, 0, pixels_at};

    // A stream that cannot seek will do, as long as it is not known to be past its start.
    stream* out = self->curstream;
    if ((!seek(out, 0) && ops(out).tell(out) > 0) ||
        !write_all(out, &file_header, sizeof file_header, "__bmpstore_save() filehdr: "))
        return -1;

    // The old picture is gone now, and the new one counts only once it is whole.
    imgstore_describe(self, 0, 0, 0);
    // After a failure here the store's size stays 0, so imgstore_patches() is false and the next
    // save writes a whole picture again.
    if (!write_all(out, &block, block_size, "__bmpstore_save() info: ") ||
        !write_lines(out, from, spec, line) || buf_resize(&self->info, block_size) < 0)
        return -1;
    std::memcpy(self->info.data, &block, block_size);
    imgstore_describe(self, spec, from.width, from.height);
    self->filehdr = file_header;
    self->line = line;
    return 0;
}

int __bmpstore_save(bmpstore* self, const lrect* filerect, const imgdscr* src, const lrect* srcrect)
{
    if (!self->open)
        return -1;
    const Source from(src, area_clipped(src, srcrect));
    if (area_empty(from.rect))
        return 0;
    // The patch gets the caller's rectangle uncut, since imgstore_fit() lays centre on centre and
    // clipping first could move the centre.
    const int result = imgstore_patches(self, filerect) ? patch_picture(self, filerect, src, srcrect)
                                                        : replace_picture(self, from, src->spec);
    // The own file is synced even after a failed save, and the result is -1 if either step failed.
    // A bound stream is left for its owner to flush.
    return self->curstream == &self->ownfile && file_sync(&self->ownfile) < 0 ? -1 : result;
}

bmpstore* bmpstore_construct(bmpstore* self)
{
    file_init(&self->ownfile);
    self->curstream = nullptr;
    buf_init(&self->info);
    // Terminates `info` before it starts it afresh, so the buffer must have been initialised by
    // now.
    forget_picture(self);
    return self;
}

void bmpstore_destruct(bmpstore* self)
{
    // Comes first because it may still need the file's name to delete it. It returns early for a
    // bound store, whose `info` is then freed by the next call.
    bmpstore_close(self);
    forget_picture(self);
    file_term(&self->ownfile);
}

void use_stream(bmpstore* self, stream* target)
{
    self->curstream = target;
    self->open = target != nullptr;
}

void release_own_file(bmpstore* self)
{
    file_close(&self->ownfile);
    use_stream(self, nullptr);
    forget_picture(self);
}

} // namespace

VEK_STORE(bmpstore, __bmpstore_load, __bmpstore_save, .construct = adapt<bmpstore_construct>,
          .destruct = adapt<bmpstore_destruct>);

int bmpstore_open(bmpstore* self, const char* path)
{
    if (self->open)
        return picture_file_is(&self->ownfile, path) ? 0 : -1;
    if (picture_file_open(&self->ownfile, path, FileAccess::update_or_create) < 0)
        return -1;

    // A store that was unbound still remembers its last picture, and read_headers() sets nothing
    // for an empty file, so the old description has to go first.
    forget_picture(self);
    use_stream(self, &self->ownfile);
    if (read_headers(self) < 0) {
        release_own_file(self);
        return -1;
    }
    return 0;
}

void bmpstore_close(bmpstore* self)
{
    // Tests the file's handle and not `open`, so a store on a bound stream is left as it is.
    if (!self->ownfile.handle)
        return;
    // Must be read before the release, which empties `info`.
    const bool had_picture = self->info.size != 0;
    release_own_file(self);
    if (!had_picture)
        std::remove(str_text(&self->ownfile.name));
}

int bmpstore_bind(bmpstore* self, stream* target)
{
    // An open store keeps its stream, and the result only tells whether that is `target`. A null
    // target leaves a closed store closed and gives -1.
    if (!self->open)
        use_stream(self, target);
    return target && self->curstream == target ? 0 : -1;
}

void bmpstore_unbind(bmpstore* self)
{
    if (self->curstream != &self->ownfile)
        use_stream(self, nullptr);
}

} // namespace vek
