/*
 * Puts every kind of attribute through its life in a running object: initial value, staged change,
 * commit, reading back and end. Configurable owns a Machine and plays one transaction per call of
 * set, with a separate Settings as the staging area. The tests built on it check conversion from
 * text and records, ranges and the actions around a commit. The last test counts how often the
 * attribute classes are in use and expects zero after each failure and after the last release.
 */
#include <vek/application/attr_table.h>
#include <vek/data/value_attr.h>

#include "samples.h"
#include <support/heap.h>

#include <cmath>
#include <cstring>

namespace vek::test {

// Also supplies record_Steps, the definition given to the attrMrcrd attributes, and
// rcrdinit_Steps, the use count that has to return to zero.
VEK_RECORD(Steps, {"n", "int16"});

namespace {

struct Settings {
    int8_t int8;
    int16_t int16;
    int32_t int32;
    uint32_t uint32;
    double real;
    bool32 truth;
    str name;
    strpair alias;
    void* token;
    rgb24 colour;
    lpnt pixel;
    lrect area;
    dpnt point;
    drect box;
    ymddate date;
    hmstime time;
    mstr names;
    mstrpair aliases;
    mrcrd steps;
};

/// Its members lie at other offsets than those that are staged.
struct Header {
    std::string* log;
};

struct Machine : Header, Settings {};

// Writes for example "B(old,new)". The bracketed part is made a string first, because the letter
// and '(' alone would be added as numbers.
template <char letter>
void log_change(Machine* machine, const str* value, const str* staged)
{
    *machine->log += letter + ('(' + std::string(str_text(value))) + ',' + str_text(staged) + ')';
}

void log_start(Machine* machine, const str* value)
{
    *machine->log += "I(" + std::string(str_text(value)) + ')';
}

// The functions run at the start, before a commit and after it, in that order.
constexpr ValueActionOps<str> logging_ops{
    {}, adapt<log_start>, adapt<log_change<'B'>>, adapt<log_change<'A'>>};
constexpr ValueAction<str> logging{{&logging_ops}};

/// A running object with one attribute.
template <class Kind>
class Configurable {
public:
    // Memory is filled with 0xFF first, so val_init has to set the member completely and cannot
    // lean on zeros. The log pointer must be restored before val_oninit, whose action may write
    // through it.
    explicit Configurable(const Kind& attribute) : attribute_(attribute)
    {
        std::memset(&machine, 0xFF, sizeof machine);
        machine.log = &log;
        EXPECT_EQ(table().val_init(&attribute_, &machine), 0);
        table().val_oninit(&attribute_, &machine);
    }

    ~Configurable() { table().val_term(&attribute_, &machine); }

    /// One transaction. The result is that of the attempt to set the value.
    int set(const mrcrd& value, bool commit = true)
    {
        // The staging area starts as garbage too, and tmp_init must make it valid before tmp_set.
        Settings staging;
        std::memset(&staging, 0xFF, sizeof staging);
        table().tmp_init(&attribute_, &machine, &staging);
        const int result = table().tmp_set(&attribute_, &machine, &staging, &value);
        // The update runs even when tmp_set has failed. A refused value must therefore leave the
        // staged one as it was, or it would be committed here.
        if (commit)
            table().update(&attribute_, &machine, &staging);
        table().tmp_term(&attribute_, &machine, &staging);
        return result;
    }

    // Wraps the text in a table of one row with a single string column called Value, the form in
    // which tmp_set takes text.
    int set(const Str& text, bool commit = true)
    {
        Mrcrd value = table_of("Value:string");
        EXPECT_EQ(mrcrd_append(&value, {{"Value", text}}), 0);
        return set(value, commit);
    }

    Mrcrd get()
    {
        Mrcrd value;
        EXPECT_EQ(table().val_get(&attribute_, &machine, &value), 0);
        return value;
    }

    std::string text() { return field_text(get(), "Value"); }

    std::string log;
    Machine machine;

private:
    const attr_ops& table() const { return ops(&attribute_); }
    const Kind attribute_;
};

#define ATTR(Kind, member, ...) VEK_ATTR(Kind, Machine, Settings, member, __VA_ARGS__)

// The type must occur in samples, since the search result is used unchecked. A sample without text
// is set from two rows, "{5}{6}", instead.
void expect_configurable(const auto& attribute, const std::string& type, const std::string& initial)
{
    SCOPED_TRACE(type);
    const Sample& sample = *std::ranges::find(samples, type, &Sample::type);
    const Mrcrd typed = table_of(sample);
    const Str text = sample.text ? sample.text : "{5}{6}";
    {
        Configurable from_text(attribute), from_record(attribute);
        // Neither the valid text, which is not committed, nor the two refused tables, one with a
        // column of the wrong type and one without rows, may change the initial value.
        EXPECT_EQ(from_text.set(text, false), 0);
        EXPECT_EQ(from_text.set(table_of("Value:int64", "{}")), -1);
        EXPECT_EQ(from_text.set(table_of("Value:string")), -1);
        EXPECT_EQ(from_text.text(), initial);

        EXPECT_EQ(from_text.set(text), 0);
        EXPECT_EQ(from_record.set(typed), 0);
        EXPECT_EQ(wire_bytes(from_text.get()), wire_bytes(typed));
        EXPECT_EQ(wire_bytes(from_record.get()), wire_bytes(typed));
    }
    // The inner block has ended both objects by now, so neither the class nor the Steps record may
    // still be in use.
    EXPECT_EQ(*attr_class(&attribute)->inicnt + rcrdinit_Steps, 0);
}

TEST(Attribute, EveryKindIsSetFromTextAndFromARecordAndReadBack)
{
    const std::string zero = "0.0000000000000000e+000", nine = "9.0000000000000000e+000";
    // The numbers after the member are the initial value and the lowest and highest allowed ones,
    // both inclusive; the sample of each type has to lie between them.
    expect_configurable(ATTR(attrInt8, int8, 1, -2, 2), "int8", "1");
    expect_configurable(ATTR(attrInt16, int16, 2, -300, 2), "int16", "2");
    expect_configurable(ATTR(attrInt32, int32, 3, -70'000, 3), "int32", "3");
    expect_configurable(ATTR(attrUint32, uint32, 4, 4, 4'000'000'000), "uint32", "4");
    expect_configurable(ATTR(attrDouble, real, 9, 1.5, 9), "double", nine);
    expect_configurable(ATTR(attrBool, truth, 2), "bool", "2");
    expect_configurable(ATTR(attrString, name, nullptr, nullptr), "string", "");
    expect_configurable(ATTR(attrStrpair, alias, "x", "y", nullptr), "strpair", "x:y");
    expect_configurable(ATTR(attrPtr, token, nullptr), "ptr", "0x00000000");
    expect_configurable(ATTR(attrRgb24, colour, {.red = 9}), "rgb24", "9:0:0");
    expect_configurable(ATTR(attrLpnt, pixel, {1, 2}), "lpnt", "1:2");
    expect_configurable(ATTR(attrLrect, area, {1, 2, 3, 4}), "lrect", "1:2:3:4");
    expect_configurable(ATTR(attrDpnt, point, {0, 9}), "dpnt", zero + ':' + nine);
    expect_configurable(ATTR(attrDrect, box, {0, 0, 9, 9}), "drect",
                        zero + ':' + zero + ':' + nine + ':' + nine);
    expect_configurable(ATTR(attrYmddate, date, {2000, 1, 2}), "ymddate", "2000:1:2");
    expect_configurable(ATTR(attrHmstime, time, {1, 2, 3}), "hmstime", "1:2:3");
    expect_configurable(ATTR(attrMstr, names, nullptr), "mstr", "");
    expect_configurable(ATTR(attrMstrpair, aliases, nullptr), "mstrpair", "");
    expect_configurable(ATTR(attrMrcrd, steps, record_Steps, nullptr), "mrcrd", "");
}

TEST(Attribute, ARangeIsCheckedAtTheKindsWidthAndBadTextIsNoError)
{
    constexpr auto small = ATTR(attrInt8, int8, 1, -10, 10);
    Configurable narrow(small);
    // Text is cut to eight bits before the range check: 300 becomes 44 and is refused, while 261
    // becomes 5 and is accepted. The record further down carries 0B, which is 11 and one too many.
    // Text that is no number counts as 0, which this range allows.
    EXPECT_EQ(narrow.set("300"), -1);
    EXPECT_EQ(narrow.set("-11"), -1);
    EXPECT_EQ(narrow.set(pulled<mrcrd>(counted(1) + counted("Value") + counted("int8") + hex("01000000 0B"))),
              -1);
    EXPECT_EQ(narrow.machine.int8, 1);
    EXPECT_EQ(narrow.set("261"), 0);
    EXPECT_EQ(narrow.machine.int8, 5);
    EXPECT_EQ(narrow.set("abc"), 0);
    EXPECT_EQ(narrow.machine.int8, 0);

    // As an unsigned number -1 is 4294967295, far above 10. NaN compares false with both limits,
    // so even an infinite range refuses it.
    EXPECT_EQ(Configurable(ATTR(attrUint32, uint32, 0, 0, 10)).set("-1"), -1);
    EXPECT_EQ(Configurable(ATTR(attrDouble, real, 0, -INFINITY, INFINITY)).set("nan"), -1);

    Configurable point(ATTR(attrLpnt, pixel, {1, 2}));
    // One number is too few for a point. The attempt succeeds all the same and the old value
    // stays.
    EXPECT_EQ(point.set("3"), 0);
    EXPECT_EQ(point.text(), "1:2");
}

TEST(Attribute, ActionsRunAroundACommitThatChangesTheValue)
{
    Configurable object(ATTR(attrString, name, "old", &logging));
    // Neither an equal value nor an uncommitted one runs an action. In the A entry the two texts
    // have changed places, because by then the staging area holds the old value.
    object.set("old");
    object.set("dropped", false);
    object.set("new");
    EXPECT_EQ(object.log, "I(old)B(old,new)A(new,old)");
}

TEST(Attribute, ClassesAreUsableFromTheFirstAcquireToTheLastRelease)
{
    const auto classes_in_use = [] {
        int count = 0;
        for (const attrspec* const* entry = attr_class_tbl; *entry; ++entry)
            count += *(*entry)->inicnt > 0 || (*entry)->value_def->rep->count > 0;
        return count;
    };
    // Allows one more allocation each time until attr_acquire succeeds, and every failure must
    // have undone its partial work. The successful call remains in force, so with the next one
    // there are two to release.
    for (size_t allowed = 0; with_scarce_heap(allowed, attr_acquire) < 0; ++allowed)
        ASSERT_EQ(classes_in_use(), 0);
    ASSERT_EQ(attr_acquire(), 0);
    attr_release();
    EXPECT_GE(classes_in_use(), 19);
    EXPECT_EQ(text_of(*class_attrString.value_def), "Value:string");
    attr_release();
    EXPECT_EQ(classes_in_use(), 0);

    const auto attribute = ATTR(attrBool, truth, 0);
    Machine machine{};
    Mrcrd value;
    // With its class no longer in use, the attribute refuses to be read.
    EXPECT_EQ(ops(&attribute).val_get(&attribute, &machine, &value), -1);

    const auto steps = ATTR(attrMrcrd, steps, record_Steps, nullptr);
    for (size_t allowed = 0;
         with_scarce_heap(allowed, [&] { return ops(&steps).val_init(&steps, &machine); }) < 0; ++allowed)
        ASSERT_EQ(classes_in_use() + rcrdinit_Steps, 0);
    // Ends the one val_init that succeeded; the failed ones have left nothing to end.
    ops(&steps).val_term(&steps, &machine);
}

} // namespace
} // namespace vek::test
