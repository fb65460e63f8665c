/*
 * Moves values between record fields, typed containers and text, and checks which pairings are
 * allowed. A field is read into or written from a container of its own kind, while the stream
 * container takes the text form of every type but the image. The later tests use getters and
 * setters directly and work on records at unaligned addresses. Both loops over types rely on the
 * shared samples.
 */
#include <vek/data/getset.h>

#include "samples.h"

namespace vek::test {
namespace {

/// A container of any kind, which ends itself.
class AnyContainer {
public:
    explicit AnyContainer(const objctspec* kind) { EXPECT_TRUE(construct(kind, memory_, nullptr)); }
    ~AnyContainer() { destruct(memory_); }
    operator datacont*() { return reinterpret_cast<datacont*>(memory_); }

private:
    // Every kind is built in this one buffer, so none may be larger than contDrect or need a
    // stricter alignment.
    alignas(contDrect) std::byte memory_[sizeof(contDrect)];
};

#define VEK_KIND(Name, name, T) &class_cont##Name,
// The order matters: entry n here, in dbtype_tbl, in samples and among the fields of the sample
// message must all stand for the same type.
const objctspec* const kinds[] = {VEK_FIELD_TYPES(VEK_KIND)};

/// What `getString` makes of a container.
std::string text_in(const datacont* container)
{
    Str text;
    // The result becomes a std::string before the local text is destroyed, so no pointer into it
    // escapes.
    return datacont_read<str>(container, &text) < 0 ? "(none)" : str_text(&text);
}

TEST(Container, AFieldIsExchangedOnlyWithItsOwnKind)
{
    const Mrcrd full = pulled<mrcrd>(message_of_all_samples(1));
    const rcrddscrrep* fields = full.dscr.rep;
    Mrcrd copy;
    ASSERT_EQ(mrcrd_redef(&copy, &full.dscr) | mrcrd_resize(&copy, 1), 0);

    for (uint32_t field = 0; field < fields->count; ++field) {
        EXPECT_EQ(dbtype_tbl[field].name, samples[field].type);
        for (uint32_t kind = 0; kind < std::size(kinds); ++kind) {
            SCOPED_TRACE(samples[field].type + " in " + kinds[kind]->name);
            AnyContainer container(kinds[kind]);
            const bool fits = kind == field;
            // A string field can be compared with any container but the image one, even though it
            // cannot be read into one of another kind.
            const bool read_as_text = samples[field].type == "string" && kinds[kind] != &class_contImage;
            // Starts at -1 to show that a refused comparison leaves it alone. An accepted one
            // gives 0, since the new container does not yet hold the sample's value.
            int equal = -1;
            EXPECT_EQ(rcrddscrrep_rcrd_ccmp(fields, full.rep->record(0), field, container, &equal),
                      fits || read_as_text ? 0 : -1);
            EXPECT_EQ(equal, fits || read_as_text ? 0 : -1);
            EXPECT_EQ(rcrddscrrep_rcrd_cget(fields, full.rep->record(0), field, container), fits ? 0 : -1);
            if (!fits)
                continue;
            EXPECT_EQ(text_in(container), field_text(full, samples[field].type));
            // Each field reaches the copy through its own container, so after the loop the copy
            // must match the whole sample message.
            EXPECT_EQ(rcrddscrrep_rcrd_cset(fields, copy.rep->record(0), field, container), 0);
            EXPECT_EQ(rcrddscrrep_rcrd_ccmp(fields, full.rep->record(0), field, container, &equal), 0);
            EXPECT_EQ(equal, 1);
        }
    }
    EXPECT_EQ(wire_bytes(copy), message_of_all_samples(1));
}

TEST(Container, TheTextContainerServesEveryTypeButTheImage)
{
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.type);
        const Mrcrd full = table_of(sample);
        Mrcrd copy = table_of("Value:" + sample.type, "{}");
        AnyContainer stream(&class_contStream);
        const int expected = sample.type == "image" ? -1 : 0;
        EXPECT_EQ(rcrddscrrep_rcrd_cget(full.dscr.rep, full.rep->record(0), 0, stream), expected);
        EXPECT_EQ(rcrddscrrep_rcrd_cset(copy.dscr.rep, copy.rep->record(0), 0, stream), expected);
        // The table has a single field, number 0, so number 1 is out of range.
        EXPECT_EQ(rcrddscrrep_rcrd_cset(copy.dscr.rep, copy.rep->record(0), 1, stream), -1);
        if (sample.text) {
            EXPECT_EQ(text_in(stream), sample.text);
            EXPECT_TRUE(mrcrd_equal(&copy, &full));
        }
    }
}

TEST(Container, OperatorsCanBeBuiltAndHandedOverByName)
{
    contStream stream;
    // The 300 is stored as text and read back in eight bits, giving 300 - 256 = 44. A getter
    // without a destination can be built, but using it fails.
    setInt32 setter;
    getInt8 getter, aimless;
    int8_t narrow = 0;
    lpnt point{1, 2};
    ASSERT_EQ(contStream_init(&stream) | setInt32_init(&setter, 300) | getInt8_init(&getter, &narrow) |
                  getInt8_init(&aimless, nullptr),
              0);

    EXPECT_EQ(ops(&stream).set(&stream, &setter), 0);
    EXPECT_EQ(ops(&stream).get(&stream, &getter), 0);
    EXPECT_EQ(narrow, 44);
    EXPECT_EQ(ops(&stream).get(&stream, &aimless), -1);
    // The stream still holds "300", which is not a pair of numbers.
    EXPECT_EQ(contStream_getLpnt(&stream, &point), -1);
    EXPECT_EQ(contStream_setLpnt(&stream, &point), 0);
    EXPECT_STREQ(str_text(&stream.value), "1:2");
    EXPECT_TRUE(is_class(&class_getop, class_of(&getter)));

    getInt8_term(&aimless);
    getInt8_term(&getter);
    setInt32_term(&setter);
    contStream_term(&stream);
    EXPECT_EQ(inicnt_getop + inicnt_setop + inicnt_datacont, 0);
}

TEST(Record, WorksAtAnyAddress)
{
    const Mrcrd full = pulled<mrcrd>(message_of_all_samples(1));
    const rcrddscrrep* fields = full.dscr.rep;
    // Starting one byte into the block puts the first record at an odd address. The 0xFF filling
    // shows that rcrd_init does not depend on zeroed memory.
    Bytes memory(1 + 2 * fields->record_size, 0xFF);
    void* a = &memory[1];
    void* b = &memory[1 + fields->record_size];
    ASSERT_EQ(rcrddscrrep_rcrd_init(fields, a) | rcrddscrrep_rcrd_init(fields, b), 0);

    rcrddscrrep_rcrd_copy(fields, a, full.rep->record(0));
    // After the swap b holds the sample and a the initial values; the push and pull below then
    // carry the sample from b back to a.
    rcrddscrrep_rcrd_swap(fields, a, b);
    EXPECT_FALSE(rcrddscrrep_rcrd_equal(fields, a, full.rep->record(0)));
    MemoryPort out;
    ASSERT_EQ(rcrddscrrep_rcrd_push(fields, b, &out), 0);
    MemoryPort in(out.pushed());
    ASSERT_EQ(rcrddscrrep_rcrd_pull(fields, a, &in), 0);
    EXPECT_TRUE(rcrddscrrep_rcrd_equal(fields, a, full.rep->record(0)));

    const Str text = "-2";
    int equal = 0;
    // Comparison with a text is refused for the int8 field, although "-2" could be read as a
    // number.
    EXPECT_EQ(rcrddscrrep_rcrd_scmp(fields, a, "int8", &text, &equal), -1);
    // The byte vector knows nothing of the records inside it, so each must be ended by hand before
    // the memory goes.
    rcrddscrrep_rcrd_term(fields, a);
    rcrddscrrep_rcrd_term(fields, b);
}

} // namespace
} // namespace vek::test
