/*
 * Checks the table of data types and the arrays built on it, called multi-data. Arrays are filled
 * through array_of or pulled from hand-written messages, then changed and compared by their wire
 * bytes. Handles share their elements until one is written, and several tests make sure that a
 * write, a failure or a self-reference does not show through another handle. Tests that find types
 * by name or pull arrays first create a TypeManager, because names resolve only while one exists.
 */
#include "samples.h"
#include <support/heap.h>
#include <support/output.h>

#include <cmath>
#include <random>

namespace vek::test {
namespace {

using Numbers = std::vector<int32_t>;

// Elements are passed by address and untyped, so the values must have the memory layout of the
// given type.
Mdata array_of(const dtype& type, const auto& values)
{
    Mdata array;
    mdata_redef(&array, &type);
    for (const auto& value : values)
        EXPECT_EQ(mdata_add_elm(&array, &value), 0);
    return array;
}

// The array must hold four-byte integers, since elements are copied straight into the vector's
// slots.
Numbers numbers_in(const mdata& array)
{
    Numbers numbers(array.size());
    for (uint32_t i = 0; i < array.size(); ++i)
        EXPECT_EQ(mdatarep_get(array.rep, array.type, i, &numbers[i]), 0);
    return numbers;
}

TEST(DataType, IsFoundByNameWhileAManagerExists)
{
    // Without a manager the lookup fails silently; with one, an unknown name is also reported, as
    // the end of the inner block shows.
    EXPECT_EQ(printed_by([] { EXPECT_FALSE(dtype_find("int32")); }), "");
    // A manager that runs out of memory while it is built must leave no type named, which the next
    // line checks on void.
    EXPECT_FALSE(with_scarce_heap(10, [] { return construct(&class_dtypman, &g_dtypman, nullptr); }));
    EXPECT_TRUE(str_empty(dtypeVoid.name));
    {
        const TypeManager manager;
        // A second manager comes and goes while the first lives, and the names must survive its
        // end.
        TypeManager{};
        int count = 0;
        // An entry without a type ends the table.
        for (const dtypentry* entry = dtype_tbl; entry->type; ++entry, ++count) {
            EXPECT_EQ(dtype_find(str_text(entry->type->name)), entry->type);
            EXPECT_STRCASEEQ(class_of(entry->type)->name + 1, entry->name);
        }
        EXPECT_EQ(count, 30);
        EXPECT_EQ(dtype_tbl[21].type, &dtypeRgb24) << "later than among the field types";
        EXPECT_EQ(printed_by([] { EXPECT_FALSE(dtype_find("Int32")); }), "dtype: unknown type 'Int32'\n");
    }
    EXPECT_FALSE(dtype_find("int32"));
    EXPECT_TRUE(str_empty(dtypeImage.name));
}

TEST(DataType, EqualityOverlooksMoreThanThatOfAField)
{
    // Returns the verdict of the data type first, then that of the field class, on the same two
    // values. The second value takes the type of the first, so NAN becomes a double.
    const auto compare = [](const dtype& type, const lightspec& field_type, auto a, decltype(a) b) {
        dbattr field;
        // At offset 0 the address of a value serves as the address of a record.
        dbattr_init(&field, &field_type, 0);
        int equal = -1;
        ops(&field).val_ocmp(&field, &a, &b, &equal);
        return std::pair(ops(&type).equal(&a, &b) != 0, equal == 1);
    };
    // In doubles this sum is one step above 0.3. Double data overlooks that step and a double
    // field does not, while points and rectangles overlook it in both.
    const double sum = 0.1 + 0.2;
    const std::pair both(true, true), data_only(true, false), neither(false, false);
    EXPECT_EQ(compare(dtypeDouble, class_dbDouble, sum, 0.3), data_only);
    EXPECT_EQ(compare(dtypeDouble, class_dbDouble, 0.0, -0.0), both);
    // The second number is two steps of 2^-52 above 1, which is too far even for the tolerant
    // comparison.
    EXPECT_EQ(compare(dtypeDouble, class_dbDouble, 1.0, 1 + 0x1p-51), neither);
    EXPECT_EQ(compare(dtypeDouble, class_dbDouble, double(NAN), NAN), neither);
    EXPECT_EQ(compare(dtypeDpair, class_dbDpair, dpair{1, sum}, {1, 0.3}), data_only);
    EXPECT_EQ(compare(dtypeDpnt, class_dbDpnt, dpnt{sum, sum}, {0.3, 0.3}), both);
    EXPECT_EQ(compare(dtypeDrect, class_dbDrect, drect{1, 2, sum, 4}, {1, 2, 0.3, 4}), both);
    EXPECT_EQ(compare(dtypeDrect, class_dbDrect, drect{1, 2, 3, 4}, {1, 2, 3, 5}), neither);
    // As data, 5 and 1 are both true and hence equal; the field compares the stored numbers.
    EXPECT_EQ(compare(dtypeBool, class_dbBool, 5, 1), data_only);
    EXPECT_EQ(compare(dtypeBool, class_dbBool, 5, 0), neither);
    // Void values are not equal even to themselves.
    EXPECT_FALSE(ops(&dtypeVoid).equal(&sum, &sum));
}

TEST(MultiData, EveryTypeMatchesHandWrittenBytesBothWays)
{
    const TypeManager manager;
    // Expects an array that holds the value twice to push as the type name, a count of 2 and the
    // element's bytes twice, and to equal what is pulled from those bytes.
    const auto expect_pair = [](const std::string& type, const void* value, const Bytes& element) {
        SCOPED_TRACE(type);
        Mdata built;
        mdata_redef(&built, dtype_find(type.c_str()));
        ASSERT_EQ(mdata_add_elm(&built, value) | mdata_add(&built, &built), 0);
        const Bytes message = counted(type) + counted(2) + element + element;
        const Mdata received = pulled<mdata>(message);
        EXPECT_EQ(wire_bytes(built), message);
        EXPECT_TRUE(Value<mdata>::equal(&built, &received));

        ASSERT_EQ(mdata_resize(&built, 1) | mdata_resize(&built, 2), 0);
        EXPECT_FALSE(Value<mdata>::equal(&built, &received)) << "a slot that comes back into use is empty";
    };

    // A record's only field is aligned, so it can stand for a value.
    for (const Sample& sample : samples)
        expect_pair(sample.type, table_of(sample).rep->record(0),
                    hex(sample.type == "bool" ? "01000000" : sample.bytes));
    const Rcrddscr dscr = descriptor("n:int8");
    expect_pair("rcrddscr", &dscr, hex("01000000 01000000 'n' 04000000 'int8'"));
    // An array as an element travels as its own complete message: type name, count, elements.
    const Mdata inner = array_of(dtypeInt32, Numbers{1, 2});
    expect_pair("mdata", &inner, hex("05000000 'int32' 02000000 01000000 02000000"));

    EXPECT_EQ(wire_bytes(mdata_null), hex("04000000 'void' 00000000"));
    // The literal is a range of two characters, the letter and its closing zero, so this array has
    // two void elements. Only a void array without elements can travel.
    Mdata nothing = array_of(dtypeVoid, "x");
    MemoryPort port(hex("04000000 'void' 01000000 00"));
    EXPECT_EQ(mdata_push(&nothing, &port), -1);
    EXPECT_EQ(mdata_pull(&nothing, &port), -1);
}

TEST(MultiData, SetOperationsTakeEachValueAtItsLastOccurrence)
{
    const Mdata a = array_of(dtypeInt32, Numbers{1, 2, 1});
    const Mdata b = array_of(dtypeInt32, Numbers{3, 2, 3});
    const Mdata other = array_of(dtypeUint32, Numbers{9});
    // Each input is first reduced to its last occurrences: 1, 2, 1 becomes 2, 1 and 3, 2, 3
    // becomes 2, 3. The union then appends to the first what only the second has, which gives 2,
    // 1, 3.
    const std::pair<decltype(&mdata_union), Numbers> cases[] = {
        {mdata_union, {2, 1, 3}}, {mdata_intersect, {2}}, {mdata_diff, {1}}};
    for (const auto& [operation, result] : cases) {
        Mdata out = other;
        EXPECT_EQ(operation(&a, &other, &out), -1);
        // The allowance grows until the operation succeeds, so memory runs out at one point after
        // another, and each failure must leave the old 9 in place.
        for (size_t allowed = 0; with_scarce_heap(allowed, [&] { return operation(&a, &b, &out); }) < 0;
             ++allowed)
            EXPECT_EQ(numbers_in(out), Numbers{9});
        EXPECT_EQ(numbers_in(out), result);
        EXPECT_EQ(out.type, &dtypeInt32);
    }
}

TEST(MultiData, RefusesBadIndexesAndOtherTypes)
{
    Mdata array = array_of(dtypeInt32, Numbers{4, 5});
    int32_t value = 5;
    int equal = 0;
    mdataacc accessor{};
    EXPECT_EQ(mdata_set(&array, 2, &value), -1);
    EXPECT_EQ(mdatarep_cmp(array.rep, array.type, 2, &value, &equal), -1);
    EXPECT_EQ(mdatarep_swap_elm(array.rep, array.type, 0, 2), -1);
    EXPECT_EQ(mdata_add(&array, &mdata_null), -1);
    EXPECT_EQ(mdataacc_bind(&accessor, &array, &dtypeUint32), -1);
    // A search that starts past the end returns its start, not the size of the array.
    EXPECT_EQ(mdatarep_find(array.rep, array.type, &value, 7), 7U);

    ASSERT_EQ(mdataacc_bind(&accessor, &array, &dtypeInt32), 0);
    EXPECT_EQ(mdatarep_swap_elm(accessor.data->rep, array.type, 0, 1), 0);
    // The swap went through the accessor, yet the array sees it: the 5 now stands at index 0.
    EXPECT_EQ(mdatarep_cmp(array.rep, array.type, 0, &value, &equal), 0);
    EXPECT_TRUE(equal);
}

TEST(MultiData, CanBeStoredInItselfAndReadOverItself)
{
    const TypeManager manager;
    Mdata array = array_of(dtypeMdata, std::array{mdata_null});
    const Bytes before = wire_bytes(array);
    // The element must become the array as it was before the call, not one that contains itself.
    ASSERT_EQ(mdata_set(&array, 0, &array), 0);
    EXPECT_EQ(wire_bytes(array), counted("mdata") + counted(1) + before);
    // Here the destination owns the element being read, so the element has to outlive the release
    // of the old contents.
    ASSERT_EQ(mdatarep_get(array.rep, array.type, 0, &array), 0);
    EXPECT_EQ(wire_bytes(array), before);
}

TEST(MultiData, ArraysAndTablesHaveMoreSharesThan16BitsCanCount)
{
    const Mdata array = array_of(dtypeInt32, Numbers{1});
    const Mrcrd table = table_of("a:int32", "{1}");
    // With the original there are 65,537 shares, which 16 bits would count as 1; the write would
    // then take the block for its own and change the original.
    std::vector<Mdata> arrays(65'536, array);
    std::vector<Mrcrd> tables(65'536, table);
    const int32_t two = 2;
    ASSERT_EQ(mdata_set(&arrays[0], 0, &two) | mrcrd_write(&tables[0], 0, {{"a", two}}), 0);
    EXPECT_EQ(numbers_in(array), Numbers{1});
    EXPECT_EQ(text_of(table), "{1}");
}

TEST(MultiData, RandomOperationsOnSharingHandlesMatchADeepCopyModel)
{
    const TypeManager manager;
    // The model holds plain strings, so its copies cannot share anything, and message() builds the
    // bytes that a handle must push.
    struct Model {
        const dtype* type = &dtypeString;
        std::vector<std::string> values;

        Bytes message() const
        {
            Bytes bytes = counted(str_text(type->name)) + counted(values.size());
            for (const std::string& value : values)
                bytes = bytes + counted(value) + (type == &dtypeStrpair ? counted("") : Bytes{});
            return bytes;
        }
    };
    constexpr size_t handles = 4;
    Mdata arrays[handles];
    Model models[handles];
    for (Mdata& array : arrays)
        mdata_redef(&array, &dtypeString);
    // The fixed seed repeats the same operations on each run, so the step number in a failure can
    // be found again.
    std::mt19937 random(1);

    for (int step = 0; step < 20'000; ++step) {
        const size_t target = random() % handles;
        const size_t source = random() % handles;
        Mdata& array = arrays[target];
        Model& model = models[target];
        const std::string text = std::to_string(step);
        const Strpair value(text, ""); // it begins with a string, so it serves both types

        switch (random() % 8) {
        case 0:
        case 1:
            // Target and source may be the same handle, so copying onto itself is covered too.
            mdata_copy(&array, &arrays[source]);
            model = Model(models[source]);
            break;
        case 2:
            mdata_clear(&array);
            model.values.clear();
            break;
        case 3:
            // Giving a new type empties the array, even if the type is the same as before.
            model = {random() % 2 ? &dtypeString : &dtypeStrpair};
            mdata_redef(&array, model.type);
            break;
        case 4:
            // Slots gained by growing must hold empty strings, as those of the model do.
            model.values.resize(random() % 12);
            ASSERT_EQ(mdata_resize(&array, model.values.size()), 0);
            break;
        case 5: {
            model = Model(models[source]);
            MemoryPort port(model.message());
            ASSERT_EQ(mdata_pull(&array, &port), 0);
            break;
        }
        default:
            // An index inside the array overwrites that element; one beyond it appends instead, so
            // arrays also grow past 12.
            if (const uint32_t index = random() % 12; index < model.values.size()) {
                ASSERT_EQ(mdata_set(&array, index, &value), 0);
                model.values[index] = text;
            } else {
                ASSERT_EQ(mdata_add_elm(&array, &value), 0);
                model.values.push_back(text);
            }
        }
        // All handles are checked, not just the target, so a change that leaks into a sharer shows
        // at the step that made it.
        for (size_t i = 0; i < handles; ++i)
            ASSERT_EQ(wire_bytes(arrays[i]), models[i].message()) << "step " << step;
    }
}

} // namespace
} // namespace vek::test
