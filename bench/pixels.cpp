// The pixel operators and measurements.

#include <vek/imglib/pixels/combine.h>
#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/histogram.h>
#include <vek/imglib/pixels/statistics.h>
#include <vek/imglib/pixels/tone.h>
#include <vek/imglib/pixels/zoom.h>

#include <bench/images.h>

namespace vek::bench {
namespace {

using benchmark::State;

constexpr int mid_grey = 128;

// Times an operator that needs no configuration after its construction.
template <class Op, imgspec kind>
void filter(State& state)
{
    Scoped<Op> op;
    time_filter(state, noise(kind), &op);
}

// Like `filter`, but for operators that only read an image. The source is made before the loop and
// so is not timed.
template <class Op>
void measure(State& state)
{
    Scoped<Op> op;
    const Image src = noise(imgspec_grey);
    for ([[maybe_unused]] auto round : state)
        image_analyze(&src, nullptr, &op);
}

// No factor is configured: the halving is expressed by the size of the destination alone.
template <class Op, imgspec kind>
void halve_image(State& state)
{
    Scoped<Op> op;
    const Image src = noise(kind);
    Image dst = noise(kind, side / 2, side / 2);
    for ([[maybe_unused]] auto round : state)
        image_filter(&src, nullptr, &dst, nullptr, &op);
}

/// Three lines of 256 random bytes.
Image random_tables()
{
    // One line for each colour channel, with an entry for each possible byte value.
    return noise(imgspec_grey, 256, 3);
}

#ifdef VEK_HAVE_OPENCV
// The lambda captures by value because the measure is run long after this call has returned;
// references to the parameters would dangle.
Measure opencv(imgspec kind, auto filter)
{
    return [=](State& state) { time_opencv(state, noise(kind), filter); };
}

void cv_rotate(const cv::Mat& from, cv::Mat& to)
{
    cv::rotate(from, to, cv::ROTATE_180);
}

void cv_halve(const cv::Mat& from, cv::Mat& to)
{
    // The scale factors of 0 make OpenCV derive them from the given size. At exactly one half,
    // INTER_AREA averages blocks of two by two pixels.
    cv::resize(from, to, from.size() / 2, 0, 0, cv::INTER_AREA);
}
#endif

const ImageRow threshold(
    "threshold",
    [](State& state) {
        Scoped<imgbinop> op;
        op.threshold = mid_grey;
        op.high = 255;
        time_filter(state, noise(imgspec_grey), &op);
    },
    WITH_OPENCV(opencv(imgspec_grey, [](auto& from, auto& to) {
        // OpenCV gives the high value only to pixels strictly above its threshold, so passing 127
        // makes 128 the first grey that becomes 255.
        cv::threshold(from, to, mid_grey - 1, 255, cv::THRESH_BINARY);
    })));

const ImageRow add(
    "add",
    [](State& state) {
        Scoped<bwaddop> op;
        const Image a = noise(imgspec_grey);
        const Image b = noise(imgspec_grey, side, side, 2);
        Image dst = noise(imgspec_grey);
        // The count passed to image_mfilter below has to match the number of operands here.
        const imagearea operands[] = {{&a}, {&b}};
        for ([[maybe_unused]] auto round : state)
            image_mfilter(&dst, nullptr, &a, nullptr, operands, 2, &op);
    },
    WITH_OPENCV([](State& state) {
        // The lambda refers to `b`, which therefore has to live until time_opencv returns.
        const Image b = noise(imgspec_grey, side, side, 2);
        time_opencv(state, noise(imgspec_grey), [&](auto& from, auto& to) { cv::add(from, as_mat(b), to); });
    }));

const ImageRow to_grey("to_grey", filter<rgbtobwop, imgspec_colour>,
                       WITH_OPENCV(opencv(imgspec_colour, [](auto& from, auto& to) {
                           // Colour pixels are stored with blue first, hence BGR.
                           cv::cvtColor(from, to, cv::COLOR_BGR2GRAY);
                       })));

const ImageRow lut_colour(
    "lut_colour",
    [](State& state) {
        Scoped<rgblutop> op;
        const Image tables = random_tables();
        uint8_t** table = image_dscr(&tables)->lines;
        rgblutop_config(&op, table[0], table[1], table[2]);
        time_filter(state, noise(imgspec_colour), &op);
    },
    WITH_OPENCV([](State& state) {
        const Image tables = random_tables();
        // cv::LUT wants 256 entries with a value per channel, so the 3 x 256 single bytes are read
        // as one row of 256 triples. This interleaves the random bytes differently from the three
        // tables above, but the number of lookups is the same. Changing the number of rows needs
        // lines that follow each other in memory without gaps.
        const cv::Mat table = as_mat(tables).reshape(imgspec_colour, 1);
        time_opencv(state, noise(imgspec_colour), [&](auto& from, auto& to) { cv::LUT(from, table, to); });
    }));

const ImageRow rotate("rotate", filter<bwrotop, imgspec_grey>, WITH_OPENCV(opencv(imgspec_grey, cv_rotate)));

const ImageRow rotate_colour("rotate_colour", filter<rgbrotop, imgspec_colour>,
                             WITH_OPENCV(opencv(imgspec_colour, cv_rotate)));

const ImageRow halve("halve", halve_image<bwzoomop, imgspec_grey>,
                     WITH_OPENCV(opencv(imgspec_grey, cv_halve)));

const ImageRow halve_colour("halve_colour", halve_image<rgbzoomop, imgspec_colour>,
                            WITH_OPENCV(opencv(imgspec_colour, cv_halve)));

const ImageRow mean("mean", measure<bwstatop>, WITH_OPENCV(opencv(imgspec_grey, [](auto& from, auto&) {
                        // The result is used nowhere else, so DoNotOptimize keeps the compiler
                        // from dropping the work.
                        cv::Scalar mean = cv::mean(from);
                        benchmark::DoNotOptimize(mean);
                    })));

const ImageRow mean_stddev("mean_stddev", measure<bwstat2op>,
                           WITH_OPENCV(opencv(imgspec_grey, [](auto& from, auto& stddev) {
                               // Only the deviation goes to the destination; the mean lands in a
                               // local.
                               cv::Scalar mean;
                               cv::meanStdDev(from, mean, stddev);
                           })));

const ImageRow histogram("histogram", measure<bwhistop>,
                         WITH_OPENCV(opencv(imgspec_grey, [](auto& from, auto& counts) {
                             // The upper end of the range is exclusive: 256 bins over 0 to 256
                             // give each grey from 0 to 255 a bin of its own.
                             cv::calcHist(std::vector{from}, {0}, cv::noArray(), counts, {256}, {0, 256});
                         })));

} // namespace
} // namespace vek::bench
