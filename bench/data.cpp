// Tables: how near their wire form comes to a plain copy, and that their text form grows linearly.
#include <vek/data/rcrddef.h>

#include <bench/bench.h>

#include <cstring>
#include <span>
#include <vector>

namespace vek::bench {

// Sends a table of measurements through a port in memory and compares the time with one memcpy of
// the same records, then writes tables of two sizes as text. Both parts get their tables from
// measurements(). LoopPort stands in for a connection: a push fills its buffer from the end
// towards the front, and a pull reads it forwards until the buffer is empty again for the next
// round.
VEK_RECORD(Measurement, {"Id", "int32"}, {"Grade", "int16"}, {"Area", "double"}, {"Centre", "dpnt"},
           {"Box", "lrect"});

namespace {

constexpr uint32_t rows = 100'000;

// Gives values to three of the five fields; the row with Id 3 gets the Area 1.0 and the Centre
// (1.5, 0.75).
Mrcrd measurements(uint32_t count)
{
    Mrcrd table;
    record_Measurement.shape(&table);
    for (int32_t id = 0; table.size() < count; ++id)
        mrcrd_append(&table, {{"Id", id}, {"Area", id / 3.0}, {"Centre", dpnt{id * 0.5, id * 0.25}}});
    return table;
}

/// Builds a message back to front in one buffer and reads it from there, so the bytes are copied twice.
class LoopPort : public serport {
public:
    explicit LoopPort(size_t capacity) : serport{{&table}}, bytes_(capacity), front_(capacity) {}

private:
    int push(const bufseg* segments, uint32_t count)
    {
        // Takes the last segment first, so that they lie in order. With a capacity of 100,
        // segments of 10 and 20 bytes move `front_` to 80 and then 70, where the pull begins. All
        // pushes together must fit the capacity.
        while (count-- > 0) {
            front_ -= segments[count].length;
            std::memcpy(bytes_.data() + front_, segments[count].pointer, segments[count].length);
        }
        return 0;
    }

    int pull(const bufseg* segments, uint32_t count)
    {
        for (const bufseg& piece : std::span(segments, count)) {
            std::memcpy(piece.pointer, bytes_.data() + front_, piece.length);
            front_ += piece.length;
        }
        return 0;
    }

    uint32_t remaining() const { return bytes_.size() - front_; }

    static const serport_ops table;
    std::vector<std::byte> bytes_;
    // The bytes from here to the end are still to be pulled; at the capacity, the buffer is empty.
    size_t front_;
};

constinit const serport_ops LoopPort::table{
    {&class_serport}, adapt<&LoopPort::push>, adapt<&LoopPort::pull>, adapt<&LoopPort::remaining>};

void push_and_pull(benchmark::State& state)
{
    const Mrcrd sent = measurements(rows);
    Mrcrd received;
    // The room of 100 extra records is for what the message holds besides its rows.
    LoopPort port((rows + 100) * sent.dscr.rep->record_size);
    for (auto _ : state)
        if (mrcrd_push(&sent, &port) < 0 || mrcrd_pull(&received, &port) < 0)
            state.SkipWithError("the table did not travel");
    // Compared after the loop, so that the check is not timed.
    if (!mrcrd_equal(&sent, &received))
        state.SkipWithError("the table changed on its way");
}

void copy_bytes(benchmark::State& state)
{
    const Mrcrd sent = measurements(rows);
    std::vector<std::byte> copy(rows * sent.dscr.rep->record_size);
    for (auto _ : state) {
        std::memcpy(copy.data(), sent.rep->record(0), copy.size());
        // Keeps the compiler from dropping a copy that nobody reads.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

Measure write_text(uint32_t count)
{
    return [count](benchmark::State& state) {
        const Mrcrd table = measurements(count);
        Str text;
        for (auto _ : state)
            if (mrcrd_to_str(&text, &table) < 0)
                state.SkipWithError("the table has no text form");
    };
}

// The port copies all bytes twice, so a ratio near 2 would be the copying alone.
const Row record("record", 5, push_and_pull, copy_bytes);
const Row record_text("record_text", 15, write_text(rows), write_text(rows / 10));

} // namespace
} // namespace vek::bench
