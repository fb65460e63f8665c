/*
 * Checks how a record descriptor is built from text or from pairs of name and type, how two
 * descriptors compare, and how the block behind one is shared. The helpers of samples.h carry the
 * data: descriptor() parses a field list, text_of() prints it back, and pulled() makes pairs out
 * of wire bytes. The last test follows one record definition through its users, so the order of
 * its acquire and release calls matters.
 */
#include "samples.h"
#include <support/heap.h>
#include <support/output.h>

namespace vek::test {

VEK_RECORD(Part, {"Name", "string"}, {"Count", "int32"});
// The type is called int32, not "integer", so acquiring this definition has to fail.
VEK_RECORD(Broken, {"Name", "string"}, {"Count", "integer"});

namespace {

TEST(Descriptor, FieldsArePackedInTheirOrder)
{
    const Rcrddscr dscr = descriptor("z:int8,b:double,c:rgb24,a:int32");
    std::vector<uint32_t> offsets;
    for (const rcrdfield& field : *dscr.rep)
        offsets.push_back(field.accessor.offset);
    // There is no padding: the int8 takes byte 0, the double bytes 1 to 8, the rgb24 9 to 11 and
    // the int32 12 to 15, 16 in all.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 9, 12}));
    EXPECT_EQ(dscr.rep->record_size, 16U);

    Str name = "c";
    Str type;
    const lightspec* spec = nullptr;
    // Without a class the name alone decides. With one, both must match: "c" is no hmstime, so the
    // search returns the field count, 4, for "not found".
    EXPECT_EQ(rcrddscrrep_find(dscr.rep, nullptr, &name), 2U);
    EXPECT_EQ(rcrddscrrep_find(dscr.rep, &class_dbHmstime, &name), 4U);
    EXPECT_EQ(rcrddscrrep_getname(dscr.rep, 1, &name) | rcrddscrrep_gettype(dscr.rep, 1, &type) |
                  rcrddscrrep_getdbtype(dscr.rep, 1, &spec),
              0);
    // Index 4 is one past the last field. The call fails and leaves the name from the call before.
    EXPECT_EQ(rcrddscrrep_getname(dscr.rep, 4, &name), -1);
    EXPECT_STREQ(str_text(&name), "b");
    EXPECT_STREQ(str_text(&type), "double");
    EXPECT_EQ(spec, &class_dbDouble);
}

TEST(Descriptor, TheFirstBadPairEndsTheBuildAndChangesNothing)
{
    // Type names are case-sensitive, and "other" is never reported because the build has ended
    // before it. A repeated name or a missing colon fails without a message. The last text needs
    // its length of 10: cut at the zero byte, it would be the valid "x:int8".
    const std::pair<Str, const char*> cases[] = {
        {"x:Int32,y:other", "dbtype: unknown type 'Int32'\n"},
        {"x:", "dbtype: unknown type ''\n"},
        {"x:mdata", "dbtype: unknown type 'mdata'\n"},
        {"a:int32,a:string,b:other", ""},
        {"no colon", ""},
        {std::string_view("x:int8\0xyz", 10), "dbtype: unknown type 'int8'\n"},
    };
    for (const auto& [fields, message] : cases) {
        Rcrddscr dscr = descriptor("p:int8,q:int8,r:int8");
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(rcrddscr_from_str(&dscr, &fields), -1); }), message);
        EXPECT_EQ(text_of(dscr), "p:int8,q:int8,r:int8");
    }
}

TEST(Descriptor, EqualityAndSubsetsIgnoreTheOrderOfFields)
{
    const Rcrddscr whole = descriptor("a:int32,b:string");
    const struct {
        const char* fields;
        int equal, subset;
    } cases[] = {{"b:string,a:int32", 1, 1},  {"b:string", 0, 1},         {"", 0, 1},
                 {"a:uint32,b:string", 0, 0}, {"a:int32,z:string", 0, 0}, {"a:int32,b:string,c:int8", 0, 0}};
    for (const auto& [fields, equal, subset] : cases) {
        // The second descriptor is the one tested for being a subset of the first. A field counts
        // only if name and type both match, so a:uint32 does not stand for a:int32.
        EXPECT_EQ(rcrddscrrep_equal(whole.rep, descriptor(fields).rep), equal) << fields;
        EXPECT_EQ(rcrddscrrep_subset(whole.rep, descriptor(fields).rep), subset) << fields;
    }
}

TEST(Descriptor, OnlyAnUnsharedBlockIsRebuiltInPlace)
{
    const Mstrpair pairs = pulled<mstrpair>(counted(1) + counted("x") + counted("lpnt"));
    Rcrddscr dscr = descriptor("a:int32,b:string");
    Rcrddscr sharer = dscr;
    // Both descriptors share a block here, so the sharer has to get one of its own and leave the
    // other's fields alone.
    ASSERT_EQ(rcrddscr_set(&sharer, &pairs), 0);
    EXPECT_EQ(text_of(dscr), "a:int32,b:string");
    // The sharer has let go, so this descriptor is the only user and takes the new fields without
    // a single allocation.
    EXPECT_EQ(with_scarce_heap(0, [&] { return rcrddscr_set(&dscr, &pairs); }), 0);
    EXPECT_EQ(text_of(dscr), "x:lpnt");

    rcrddscr_clear(&dscr);
    EXPECT_EQ(dscr.rep->record_size, 0U);
    EXPECT_TRUE(rcrddscrrep_equal(dscr.rep, rcrddscr_null.rep));
    EXPECT_EQ(wire_bytes(dscr), hex("00000000"));
}

TEST(RecordDefinition, IsBuiltOnceAndLivesAsLongAsItsUsers)
{
    // Allows one more allocation each round until the definition can be built. Every failure on
    // the way must leave it unbuilt, and the loop ends with one use held.
    for (size_t allowed = 0; with_scarce_heap(allowed, [] { return record_Part.acquire(); }) < 0; ++allowed)
        EXPECT_EQ(rcrdinit_Part, 0);
    EXPECT_EQ(with_scarce_heap(0, [] { return record_Part.acquire(); }), 0);
    record_Part.release();
    EXPECT_EQ(text_of(rcrddscr_Part), "Name:string,Count:int32");

    std::vector<Mrcrd> tables(40'000); // more shares than 16 bits can count
    for (Mrcrd& table : tables)
        ASSERT_EQ(record_Part.shape(&table, 1), 0);
    // Two shares for each of the 40,000 tables and one for the definition's own descriptor.
    EXPECT_EQ(rcrddscr_Part.rep->shares, 80'001);

    record_Part.release();
    record_Part.release();
    EXPECT_EQ(rcrdinit_Part, 0);
    EXPECT_EQ(text_of(rcrddscr_Part), "");
    // The definition's descriptor is empty by now, but the tables' shares keep the block alive, so
    // a record can still be printed.
    EXPECT_EQ(text_of(tables.back()), "{,0}");

    EXPECT_EQ(printed_by([] { EXPECT_EQ(record_Broken.acquire(), -1); }), "dbtype: unknown type 'integer'\n");
    EXPECT_EQ(rcrdinit_Broken, 0);
}

} // namespace
} // namespace vek::test
