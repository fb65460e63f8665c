/*
 * Checks tables: a list of named, typed fields together with a block of records. Tables are built
 * from text, typed values or messages and compared by their wire bytes, their text or mrcrd_equal.
 * The field list of a table can be replaced separately from its records, which then keep their old
 * layout until a later call rebuilds them. Handles share records until one is written, and a
 * failed call must leave its table as it was. A long random run repeats these operations on plain
 * maps and compares the results.
 */
#include <vek/data/image.h>

#include "samples.h"
#include <support/heap.h>

#include <cstring>
#include <map>
#include <random>

namespace vek::test {
namespace {

TEST(Table, EveryFieldTypeMatchesHandWrittenBytesBothWays)
{
    const Bytes message = message_of_all_samples(2);
    const Mrcrd received = pulled<mrcrd>(message);

    const Mrcrd inner = table_of("n:int16", "{5}{6}");
    Image picture;
    ASSERT_EQ(image_redef(&picture, imgspec_grey, 2, 2), 0);
    // The two lines are copied with their padding, since lines of a grey image two pixels wide are
    // four bytes apart.
    std::ranges::copy(hex("01020000 03040000"), image_dscr(&picture)->pixels);

    Mrcrd built;
    ASSERT_EQ(mrcrd_redef(&built, &received.dscr), 0);
    for (uint32_t row = 0; row < 2; ++row) {
        // These two fields get their values directly, because their samples have no text and are
        // skipped in the loop below.
        ASSERT_EQ(mrcrd_append(&built, {{"mrcrd", inner}, {"image", picture}}), 0);
        for (const Sample& sample : samples) {
            if (!sample.text)
                continue;
            const Str text = sample.text;
            // The text is parsed straight into the record, so the fields go through their text
            // form on the way in and their wire form on the way out.
            EXPECT_EQ(
                rcrddscrrep_rcrd_sset(built.dscr.rep, built.rep->record(row), sample.type.c_str(), &text), 0);
            EXPECT_EQ(field_text(received, sample.type, row), sample.text);
        }
    }
    EXPECT_EQ(wire_bytes(built), message);
    EXPECT_TRUE(mrcrd_equal(&built, &received));
    EXPECT_EQ(field_text(received, "mrcrd"), "{5}{6}");
    EXPECT_EQ(field_text(received, "image"), "(none)");
    EXPECT_EQ(wire_bytes(mrcrd_null), hex("00000000 00000000"));
}

TEST(Table, FieldsThatAdjoinTravelAsOneSegment)
{
    const auto segments_of_records = [](const char* fields) {
        Mrcrd table = table_of(fields);
        MemoryPort without, with;
        EXPECT_EQ(mrcrd_push(&table, &without) | mrcrd_resize(&table, 1000) | mrcrd_push(&table, &with), 0);
        // Subtracting the push of the empty table leaves only the segments that the records take.
        return with.segment_count() - without.segment_count();
    };
    EXPECT_EQ(segments_of_records("a:int8,b:dpnt,c:rgb24"), 1U);
    // The bool breaks the run in each record, while the last field joins the first two of the next
    // record. That makes 1000 segments for the bools and 1001 for the pieces around them.
    EXPECT_EQ(segments_of_records("a:int8,b:dpnt,on:bool,c:rgb24"), 2001U);
}

TEST(Table, TypedAccessNeedsTheExactType)
{
    Mrcrd table = table_of("Name:string,Area:uint32,On:bool");
    ASSERT_EQ(mrcrd_append(&table, {{"Name", Str("a")}, {"Area", 7U}, {"On", true}}), 0);
    ASSERT_EQ(mrcrd_append(&table, {{"Area", 9U}}), 0);
    // The plain 1 is an int and the field is uint32, so the append fails, and no half-filled
    // record may stay behind, as the size shows.
    EXPECT_EQ(mrcrd_append(&table, {{"Name", Str("c")}, {"Area", 1}}), -1);
    EXPECT_EQ(mrcrd_write(&table, 2, {{"Area", 1U}}), -1);
    EXPECT_EQ(table.size(), 2U);

    Str name;
    uint32_t area = 0;
    bool32 on = 0;
    // The class is named for the bool because its variable is a bool32; the same field is refused
    // below when read into a uint32_t without it.
    EXPECT_EQ(mrcrd_read(&table, 0, {{"Name", &name}, {"Area", &area}, {"On", &class_dbBool, &on}}), 0);
    EXPECT_EQ(mrcrd_read(&table, 1, {{"On", &area}}), -1);
    // The area is still 7, so the refused read did not write to its destination.
    EXPECT_EQ(std::tuple(str_view(&name), area, on), std::tuple("a", 7U, 1U));

    EXPECT_EQ(mrcrdrep_swap_elm(table.rep, 0, 1), 0);
    EXPECT_EQ(mrcrdrep_swap_elm(table.rep, 0, 2), -1);
    // After the swap the record with area 7 stands at index 1.
    EXPECT_EQ(mrcrdrep_find(table.rep, 0, nullptr, "Area", &area), 1U);
    EXPECT_EQ(mrcrdrep_find(table.rep, 0, &class_dbString, "Name", &name), 1U);
    // Not found is reported as the number of records, whether the start lies past the end or the
    // field does not exist.
    EXPECT_EQ(mrcrdrep_find(table.rep, 5, nullptr, "Area", &area), 2U);
    EXPECT_EQ(mrcrdrep_find(table.rep, 0, nullptr, "Other", &area), 2U);
}

TEST(Table, OtherFieldsTakeOverOnlyWhatHasTheSameNameAndClass)
{
    Mrcrd table = table_of("a:int32,b:string,c:int32", "{1,x,3}");
    const Rcrddscr other = descriptor("a:string,c:int32,d:double,b:string");
    // Only the field list changes here; the records still have the old layout, so the push below
    // has to fail.
    rcrddscr_copy(&table.dscr, &other);
    MemoryPort port;
    EXPECT_EQ(mrcrd_push(&table, &port), -1);
    // Resizing rebuilds the records by the new list: c and b keep 3 and x, a starts empty because
    // its class changed, and d starts at zero. The second record is blank.
    ASSERT_EQ(mrcrd_resize(&table, 2), 0);
    EXPECT_EQ(text_of(table), "{,3,0.0000000000000000e+000,x}{,0,0.0000000000000000e+000,}");
}

TEST(Table, CanBeStoredInItselfAndReadOverItself)
{
    Mrcrd table = table_of("n:int32,inner:mrcrd", "{1}");
    // The inner table is the table as it was before the write, so it still holds n = 1 and an
    // empty inner table.
    ASSERT_EQ(mrcrd_write(&table, 0, {{"inner", table}, {"n", 2}}), 0);
    // The destination owns the table being read, which must therefore survive the release of its
    // owner.
    ASSERT_EQ(mrcrd_read(&table, 0, {{"inner", &table}}), 0);
    EXPECT_EQ(field_text(table, "n"), "1");
    EXPECT_EQ(field_text(table, "inner"), "");

    const Bytes before = wire_bytes(table);
    ASSERT_EQ(mrcrd_append(&table, {{"n", 3}, {"inner", table}}), 0);
    ASSERT_EQ(mrcrd_read(&table, 1, {{"inner", &table}}), 0);
    EXPECT_EQ(wire_bytes(table), before) << "without the record that was being added";
}

TEST(Table, WithoutRecordsOnlyFreshTablesCompareTheirFields)
{
    Mrcrd a, b;
    const Rcrddscr dscr = descriptor("a:int32");
    mrcrd_init(&a, &dscr);
    // Neither table has ever had records, so their fields decide, and only one of them has a
    // field.
    EXPECT_FALSE(mrcrd_equal(&a, &b));
    ASSERT_EQ(mrcrd_resize(&a, 1), 0);
    mrcrd_clear(&a);
    // Once records have been added and cleared, the fields no longer count and the table equals
    // one without fields.
    EXPECT_TRUE(mrcrd_equal(&a, &b));
    // Clearing keeps the memory of the records, so a table of the same fields can hold one again
    // without taking more.
    EXPECT_EQ(with_scarce_heap(0, [&] { return mrcrd_redef(&a, &dscr) | mrcrd_resize(&a, 1); }), 0);
}

TEST(Table, WantOfMemoryChangesNothing)
{
    const Mrcrd original = table_of("a:int32,b:string", "{1,x}");
    const Rcrddscr other = descriptor("z:int32");
    const Str text = "{2,y}{3,z}";
    // These changes cover growing, writing, appending, new fields and parsing, on a table that
    // shares its records with the original.
    const std::function<int(mrcrd*)> changes[] = {
        [](mrcrd* table) { return mrcrd_resize(table, 5); },
        [](mrcrd* table) {
            return mrcrd_write(table, 0, {{"a", 2}});
        },
        [](mrcrd* table) {
            return mrcrd_append(table, {{"a", 2}});
        },
        [&](mrcrd* table) { return mrcrd_redef(table, &other); },
        [&](mrcrd* table) { return str_to_mrcrd(&text, table); },
    };
    for (const auto& change : changes) {
        Mrcrd table = original;
        // Memory runs out a little later on each round until the change succeeds. After each
        // failure both the fields and the records must read as before.
        for (size_t allowed = 0; with_scarce_heap(allowed, [&] { return change(&table); }) < 0; ++allowed)
            EXPECT_EQ(text_of(table.dscr) + text_of(table), "a:int32,b:string{1,x}");
        EXPECT_NE(text_of(table), "{1,x}");
        EXPECT_EQ(text_of(original), "{1,x}");
    }
}

TEST(TableText, PiecesFillTheFieldsFromTheLeft)
{
    // Empty pieces are skipped and do not blank a field: of the commas in the third case only 5
    // and x remain. Spaces belong to a string, extra pieces are dropped, missing ones leave a
    // blank field, and 65537 keeps its low 16 bits, which is 1.
    const std::pair<const char*, const char*> cases[] = {
        {"{1,x,3:4}{-2,y z,5:6}", "{1,x,3:4}{-2,y z,5:6}"},
        {"{0x10, abc }", "{16, abc ,0:0}"},
        {"{,,5,,x,}", "{5,x,0:0}"},
        {"{5,x,1:2,extra}", "{5,x,1:2}"},
        {"{65537,x,no point}", "{1,x,0:0}"},
        {"{}{2}", "{0,,0:0}{2,,0:0}"},
    };
    for (const auto& [text, result] : cases)
        EXPECT_EQ(text_of(table_of("a:int16,b:string,c:lpnt", text)), result);

    Mrcrd table = table_of("a:int32", "{7}");
    // A text has to be one or more complete pairs of braces with nothing before, between or after
    // them, and empty text is refused as well.
    for (const Str text : {"", "1}", "{", "}", "{1}x", "{1}{2", "{{1}}", "{1} ", "{1}}"})
        EXPECT_EQ(str_to_mrcrd(&text, &table), -1) << str_text(&text);
    EXPECT_EQ(text_of(table), "{7}");
    // Without fields the pieces have nowhere to go, but the braces still count records.
    EXPECT_EQ(text_of(table_of("", "{}{x}")), "{}{}");
}

TEST(TableText, ALongTextIsNotCopiedOverAndOver)
{
    Mrcrd table = table_of("a:int32,b:lpnt");
    ASSERT_EQ(mrcrd_resize(&table, 10'000), 0);
    Str text = "old";
    // The text shares its characters with this one, so the conversion must not write over them.
    const Str sharer = text;
    const HeapWatch heap;
    ASSERT_EQ(mrcrd_to_str(&text, &table), 0);
    EXPECT_EQ(str_length(&text), 10'000 * std::strlen("{0,0:0}"));
    // The text has 70,000 characters, so the limit is 350,000 bytes. Copying it afresh for each of
    // the 10,000 records would move about 350 million.
    EXPECT_LT(heap.bytes(), 5 * str_length(&text));
    EXPECT_STREQ(str_text(&sharer), "old");
}

TEST(TableText, AFieldWithoutTextFormIsLeftOutAndReported)
{
    const Mrcrd table = table_of("a:uint32,b:bool", "{5,2}");
    Str text;
    // The conversion reports failure and still delivers the text, with an empty place for the
    // field.
    EXPECT_EQ(mrcrd_to_str(&text, &table), -1);
    EXPECT_STREQ(str_text(&text), "{,2}");
    // The piece 5 was used up by this field without being stored, so the next piece went to b and
    // this one stayed 0.
    EXPECT_EQ(field_text(table, "a"), "0");
    EXPECT_EQ(text_of(table_of("a:uint32")), "");
}

/// A table as deep copies: each record maps a field's name to its text. Names that begin with 's' are
/// strings.
struct ModelTable {
    using Record = std::map<std::string, std::string>;
    // The order of the fields is kept apart from the records, so records compare equal whatever
    // order their fields have.
    std::vector<std::string> order;
    std::vector<Record> records;

    static bool is_string(const std::string& name) { return name[0] == 's'; }
    static std::string type_of(const std::string& name) { return is_string(name) ? "string" : "int16"; }

    // This is what a new record holds: empty strings and zeros.
    Record blank() const
    {
        Record record;
        for (const std::string& name : order)
            record[name] = is_string(name) ? "" : "0";
        return record;
    }

    Bytes fields() const
    {
        Bytes bytes = counted(order.size());
        for (const std::string& name : order)
            bytes = bytes + counted(name) + counted(type_of(name));
        return bytes;
    }

    Bytes message() const
    {
        // A number is written as two bytes, low byte first. The high byte can be a constant 0
        // because the test stores only 0, 1 and 2.
        Bytes bytes = fields() + counted(records.size());
        for (const Record& record : records)
            for (const std::string& name : order)
                bytes = bytes + (is_string(name) ? counted(record.at(name))
                                                 : Bytes{uint8_t(std::stoi(record.at(name))), 0});
        return bytes;
    }
};

TEST(Table, RandomOperationsOnSharingHandlesMatchADeepCopyModel)
{
    // The shapes share some names, so tables with different field lists still have fields in
    // common.
    const std::vector<std::string> shapes[] = {{"a", "s", "b", "s2"}, {"a", "b", "c"}, {"s"}};
    constexpr size_t handles = 4;
    Mrcrd tables[handles];
    ModelTable models[handles];
    std::mt19937 random(1);

    for (int step = 0; step < 20'000; ++step) {
        const size_t target = random() % handles;
        const size_t source = random() % handles;
        Mrcrd& table = tables[target];
        ModelTable& model = models[target];

        switch (random() % 10) {
        case 0: {
            // Where the copy has nothing to bring, the table keeps its own order of the same fields.
            const bool keeps_order = model.blank() == models[source].blank() &&
                                     (table.rep == tables[source].rep || tables[source].empty());
            // Target and source may be the same handle, so copying onto itself is covered.
            mrcrd_copy(&table, &tables[source]);
            model = {keeps_order ? model.order : models[source].order, models[source].records};
            break;
        }
        case 1:
            model.records.resize(random() % 12, model.blank());
            ASSERT_EQ(mrcrd_resize(&table, model.records.size()), 0);
            break;
        case 2: {
            model = {shapes[random() % std::size(shapes)]};
            // Shuffling makes some new lists differ from the old one in order alone.
            std::ranges::shuffle(model.order, random);
            const Rcrddscr dscr = pulled<rcrddscr>(model.fields());
            ASSERT_EQ(mrcrd_redef(&table, &dscr), 0);
            break;
        }
        case 3: { // the same fields in another order than the records block has them
            std::ranges::shuffle(model.order, random);
            MemoryPort port(model.fields());
            // Only the field list is pulled. The model's records need no change because they are
            // keyed by name, and the check below wants the records pushed in the new order.
            ASSERT_EQ(rcrddscr_pull(&table.dscr, &port), 0);
            break;
        }
        case 4: {
            model = ModelTable(models[source]);
            // The message carries the source's records in a field order of its own, and it is
            // pulled over a table that may share its records.
            std::ranges::shuffle(model.order, random);
            MemoryPort port(model.message());
            ASSERT_EQ(mrcrd_pull(&table, &port), 0);
            break;
        }
        case 5:
            mrcrd_swap(&table, &tables[source]);
            std::swap(model, models[source]);
            break;
        default:
            // Both tests guard the remainders below, which would otherwise divide by zero; a table
            // starts out with neither fields nor records.
            if (!model.records.empty() && !model.order.empty()) {
                const uint32_t row = random() % model.records.size();
                const std::string& name = model.order[random() % model.order.size()];
                // Three possible values keep records of different tables equal often enough for
                // both outcomes of the comparison to occur.
                const int16_t number = random() % 3;
                // The model is updated in the same statement that makes the text to be written.
                const Str text = model.records[row][name] = std::to_string(number);
                ASSERT_EQ(model.is_string(name) ? mrcrd_write(&table, row, {{name.c_str(), text}})
                                                : mrcrd_write(&table, row, {{name.c_str(), number}}),
                          0);
            }
        }

        for (size_t i = 0; i < handles; ++i) {
            ASSERT_EQ(wire_bytes(tables[i]), models[i].message()) << "step " << step;
            // An empty table is left out because its equality can depend on its fields and on
            // whether it ever had records, which the model does not follow.
            ASSERT_TRUE(table.empty() ||
                        mrcrd_equal(&table, &tables[i]) == (model.records == models[i].records))
                << "step " << step;
        }
    }
}

} // namespace
} // namespace vek::test
