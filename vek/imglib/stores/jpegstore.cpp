#include <vek/imglib/stores/jpegstore.h>
#include <vek/imglib/stores/picture_file.h>
#include <vek/objects/scope.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <csetjmp>
#include <cstdio>
#include <span>
#include <type_traits>

// In this order: the first says which of the messages exist.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace vek {

namespace {

constexpr int quality = 100;

/// Our own messages, beside libjpeg's, in this order.
enum : int { too_short = 1000, coded_again, too_many_scans, left_uncoded };
constexpr const char* messages[] = {
    "JPEG file of %d bytes refused: too short for the %d x %d picture that it claims",
    "JPEG scan %d refused: it codes component %d coefficient %d again",
    "JPEG file refused: more than %d scans", "JPEG file refused: its scans leave component %d uncoded"};

uint64_t round_up(uint64_t count, uint64_t unit)
{
    return (count + unit - 1) / unit * unit;
}

struct Recovery : jpeg_error_mgr {
    std::jmp_buf resume;
};

[[noreturn]] void my_error_exit(j_common_ptr codec)
{
    codec->err->output_message(codec);
    std::longjmp(static_cast<Recovery*>(codec->err)->resume, 1);
}

/// Where data is missing or damaged, libjpeg only warns and makes up the pixels. That is an error here. What
/// remains are quirks of sound files.
void on_message(j_common_ptr codec, int level)
{
    if (level >= 0)
        return;
    const int code = codec->err->msg_code;
    if (code != JWRN_EXTRANEOUS_DATA && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM)
        my_error_exit(codec);
    if (codec->err->num_warnings++ == 0)
        codec->err->output_message(codec);
}

/// Kept apart from its callers, whose variables a jump could otherwise spoil.
[[gnu::noinline]] int run_or_recover(Recovery& recovery, auto&& work)
{
    if (setjmp(recovery.resume) != 0)
        return -1;
    return work();
}

/// Gives the result of `work` (codec), or -1 after an error in libjpeg. An error jumps out of `work`, which
/// therefore must own nothing.
template <class Codec>
int with_codec(auto&& work)
{
    Recovery recovery;
    Codec codec{};
    codec.err = jpeg_std_error(&recovery);
    recovery.error_exit = my_error_exit;
    recovery.emit_message = on_message;
    recovery.addon_message_table = messages;
    recovery.first_addon_message = too_short;
    recovery.last_addon_message = left_uncoded;

    const int result = run_or_recover(recovery, [&] { return work(&codec); });
    jpeg_destroy(reinterpret_cast<j_common_ptr>(&codec));
    return result;
}

/// libjpeg turns the channels round itself.
J_COLOR_SPACE colour_space(imgspec spec)
{
    return spec == imgspec_colour ? JCS_EXT_BGR : JCS_GRAYSCALE;
}

/// The bytes from the file's position to its end, or the most there can be if that is unknown.
int64_t bytes_left(std::FILE* handle)
{
    const long start = std::ftell(handle);
    const bool found = start >= 0 && std::fseek(handle, 0, SEEK_END) == 0;
    const long end = found ? std::ftell(handle) : -1;
    if (start < 0 || std::fseek(handle, start, SEEK_SET) != 0 || end < start)
        return INT64_MAX;
    return end - start;
}

/// The fewest bytes in which the picture that the header claims can be coded. A Huffman code is at least one
/// bit long, and the scans of a file code every block of every component at least once: a component's first
/// scan codes the mean values of all its blocks, or the whole blocks in a sequential file, and a file whose
/// scans leave a component uncoded fails once they are read. Arithmetic coding has no such floor. It codes a
/// flat picture in next to nothing, and once its data has ended at a marker, the decoder rightly goes on as
/// if zeros followed.
int64_t fewest_bytes(j_decompress_ptr codec)
{
    if (codec->arith_code)
        return 0;
    uint64_t blocks = 0;
    for (const jpeg_component_info& component : std::span(codec->comp_info, codec->num_components))
        blocks += uint64_t{component.width_in_blocks} * component.height_in_blocks;
    return static_cast<int64_t>(blocks / 8);
}

/// A file too short for its picture fails here, before anything is spent on the picture's size.
void start_reading(j_decompress_ptr codec, const file* source)
{
    const int64_t bytes = bytes_left(source->handle);
    jpeg_create_decompress(codec);
    jpeg_stdio_src(codec, source->handle);
    jpeg_read_header(codec, TRUE);
    // A file refused here has fewer bytes than its picture has blocks, of which there are fewer than 2^31, so
    // its size fits in an int.
    if (bytes <= fewest_bytes(codec))
        ERREXIT3(codec, too_short, static_cast<int>(bytes), static_cast<int>(codec->image_width),
                 static_cast<int>(codec->image_height));
}

/// What libjpeg may hold for the picture that the header claims. A file of several scans keeps the picture's
/// coefficients whole, two bytes for each sample of each component, counted in whole units of blocks; besides
/// them libjpeg works on a few lines of each component at a time. Its memory manager checks the whole-picture
/// buffers against this when it makes them.
long libjpeg_memory(j_decompress_ptr codec)
{
    constexpr uint64_t tables = 1 << 20;
    constexpr uint64_t working_lines = 64;
    uint64_t bytes = tables;
    for (const jpeg_component_info& component : std::span(codec->comp_info, codec->num_components)) {
        const uint64_t columns = round_up(component.width_in_blocks, component.h_samp_factor);
        const uint64_t rows = round_up(component.height_in_blocks, component.v_samp_factor);
        bytes += (columns * rows * sizeof(JBLOCK)) + (columns * DCTSIZE * working_lines);
    }
    return static_cast<long>(bytes);
}

/// What the scans read so far have coded: for each component, the coefficients that a scan has begun.
/// libjpeg calls its progress monitor before each step of its input, so the monitor sees each scan once its
/// header has been read and checked, and before any of its data is decoded.
struct Scans : jpeg_progress_mgr {
    int noted = 0;
    std::array<std::bitset<DCTSIZE2>, MAX_COMPONENTS> begun{};
};
static_assert(std::is_trivially_destructible_v<Scans>, "libjpeg leaves a failed load by a long jump");

/// Every scan must take the picture further, as each one decodes all the blocks of its components again. A
/// coefficient's bits come in one first scan (Ah 0) and then refinements of one bit each. libjpeg refuses a
/// refinement out of turn, and a first scan over a coefficient whose bits are still partial, by warnings that
/// are errors here; it lets through a first scan over one that is whole, which is refused here. A sequential
/// scan codes whole blocks, so there each component is coded once.
void note_scan(j_decompress_ptr codec)
{
    auto* scans = static_cast<Scans*>(codec->progress);
    if (codec->input_scan_number == scans->noted)
        return;
    scans->noted = codec->input_scan_number;
    if (scans->noted > jpegstore_most_scans)
        ERREXIT1(codec, too_many_scans, jpegstore_most_scans);
    const int first = codec->progressive_mode ? codec->Ss : 0;
    const int last = codec->progressive_mode ? codec->Se : DCTSIZE2 - 1;
    for (const jpeg_component_info* component : std::span(codec->cur_comp_info, codec->comps_in_scan)) {
        std::bitset<DCTSIZE2>& begun = scans->begun[component->component_index];
        for (int coefficient = first; coefficient <= last; ++coefficient) {
            if (codec->Ah == 0 && begun[coefficient])
                ERREXIT3(codec, coded_again, scans->noted, component->component_index, coefficient);
            begun[coefficient] = true;
        }
    }
}

void on_progress(j_common_ptr codec)
{
    note_scan(reinterpret_cast<j_decompress_ptr>(codec));
}

/// Once the scans are read, libjpeg would make up the components that none of them coded.
void check_every_component_coded(j_decompress_ptr codec)
{
    note_scan(codec);
    const auto* scans = static_cast<const Scans*>(codec->progress);
    for (int component = 0; component < codec->num_components; ++component)
        if (scans->begun[component].none())
            ERREXIT1(codec, left_uncoded, component);
}

int read_header(jpegstore* self)
{
    return with_codec<jpeg_decompress_struct>([&](j_decompress_ptr codec) {
        start_reading(codec, &self->ownfile);
        imgstore_describe(self, codec->num_components, codec->image_width, codec->image_height);
        return 0;
    });
}

/// The top-left part of the picture that a load has put into its destination.
struct Decoded {
    size_t line_bytes = 0;
    uint32_t lines = 0;
};

/// A file of several scans is read whole by jpeg_start_decompress, one of a single scan as its lines are.
int decode(j_decompress_ptr codec, const file* source, imgdscr* dst, Decoded* decoded)
{
    start_reading(codec, source);
    const imgspec spec = codec->num_components;
    if (!imgspec_storable(spec)) {
        std::puts("not output components available");
        return -1;
    }
    if (imgdscr_empty(dst))
        return 0;
    if (dst->spec != spec)
        return -1;

    codec->out_color_space = colour_space(spec);
    codec->mem->max_memory_to_use = libjpeg_memory(codec);
    Scans scans;
    scans.progress_monitor = on_progress;
    codec->progress = &scans;
    jpeg_start_decompress(codec);
    check_every_component_coded(codec);
    JSAMPARRAY line = codec->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(codec), JPOOL_IMAGE,
                                               codec->output_width * spec, 1);
    const size_t kept = std::min(codec->output_width, dst->width) * spec;
    for (uint32_t y = 0; y < codec->output_height; ++y) {
        jpeg_read_scanlines(codec, line, 1);
        if (y < dst->height)
            std::copy_n(line[0], kept, dst->lines[y]);
    }
    jpeg_finish_decompress(codec);
    *decoded = {kept, std::min(codec->output_height, dst->height)};
    return 0;
}

int encode(j_compress_ptr codec, const file* target, const imgdscr* src)
{
    jpeg_create_compress(codec);
    jpeg_stdio_dest(codec, target->handle);
    codec->image_width = src->width;
    codec->image_height = src->height;
    codec->input_components = src->spec;
    codec->in_color_space = colour_space(src->spec);
    jpeg_set_defaults(codec);
    jpeg_set_quality(codec, quality, TRUE);

    jpeg_start_compress(codec, TRUE);
    while (codec->next_scanline < src->height)
        jpeg_write_scanlines(codec, src->lines + codec->next_scanline, src->height - codec->next_scanline);
    jpeg_finish_compress(codec);
    return 0;
}

int __jpegstore_load(jpegstore* self, const lrect*, imgdscr* dst, const lrect* dstrect)
{
    const char* path = str_text(&self->ownfile.name);
    file source;
    file_init(&source);
    const ScopeExit close_source([&] { file_term(&source); });
    if (picture_file_open(&source, path, FileAccess::read) < 0) {
        std::fprintf(stderr, "can't open %s\n", path);
        return -1;
    }

    // Without a rectangle the destination is a picture that image_read made for this load and drops if it
    // fails, so the lines go straight into it. Any other gets them only once the whole file has proved sound.
    // Either way a page is touched when its line arrives, so a Huffman-coded file that ends early costs in
    // proportion to what it holds. An arithmetic-coded one need not: where a scan's data ends at a marker,
    // the decoder rightly goes on with zeros to the end of the scan, which over several scans fills
    // libjpeg's coefficients for the whole picture that the file claims. Owned here, as libjpeg's errors
    // jump out of the decoding.
    Image held;
    imgdscr* to = dst;
    if (dstrect) {
        if (image_redef(&held, dst->spec, dst->width, dst->height) < 0)
            return -1;
        to = image_dscr(&held);
    }
    Decoded decoded;
    if (with_codec<jpeg_decompress_struct>(
            [&](j_decompress_ptr codec) { return decode(codec, &source, to, &decoded); }) < 0)
        return -1;
    if (to != dst)
        for (uint32_t y = 0; y < decoded.lines; ++y)
            std::copy_n(to->lines[y], decoded.line_bytes, dst->lines[y]);
    return 0;
}

int __jpegstore_save(jpegstore* self, const lrect*, const imgdscr* src)
{
    file* target = &self->ownfile;
    if (!target->handle || !imgspec_storable(src->spec))
        return -1;

    // The file is cut last, so that a picture which the codec refuses leaves the old one whole.
    std::rewind(target->handle);
    if (with_codec<jpeg_compress_struct>([&](j_compress_ptr codec) { return encode(codec, target, src); }) <
        0) {
        std::puts("__jpegstore_save Error errjmpret != 0");
        return -1;
    }
    imgstore_describe(self, src->spec, src->width, src->height);
    return file_cut(target) < 0 ? -1 : file_sync(target);
}

jpegstore* jpegstore_construct(jpegstore* self)
{
    file_init(&self->ownfile);
    return self;
}

void jpegstore_destruct(jpegstore* self)
{
    jpegstore_close(self);
    file_term(&self->ownfile);
}

} // namespace

VEK_STORE(jpegstore, __jpegstore_load, __jpegstore_save, .construct = adapt<jpegstore_construct>,
          .destruct = adapt<jpegstore_destruct>);

int jpegstore_open(jpegstore* self, const char* path, int32_t mode)
{
    if (self->ownfile.handle)
        return picture_file_is(&self->ownfile, path) ? 0 : -1;
    if (mode != jpegstore_reading && mode != jpegstore_writing)
        return -1;

    const bool reading = mode == jpegstore_reading;
    if (picture_file_open(&self->ownfile, path, reading ? FileAccess::update : FileAccess::replace) < 0 ||
        (reading && read_header(self) < 0)) {
        jpegstore_close(self);
        return -1;
    }
    self->open = true;
    return 0;
}

void jpegstore_close(jpegstore* self)
{
    file_close(&self->ownfile);
    self->open = false;
}

} // namespace vek
