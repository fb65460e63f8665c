// One value of every field type, as text and as bytes written out by hand, and short ways to make tables.
#pragma once

#include <vek/data/mdata.h>
#include <vek/data/rcrddef.h>
#include <vek/data/record.h>
#include <vek/objects/list.h>

#include <support/wire.h>

#include <gtest/gtest.h>

namespace vek::test {

struct Sample {
    std::string type;
    const char* text; ///< null where the text alone cannot make the value
    const char* bytes;
};

/// In the order of the field-type table.
inline const Sample samples[] = {
    {"int8", "-2", "FE"},
    {"uint8", "200", "C8"},
    {"int16", "-300", "D4FE"},
    {"uint16", "65000", "E8FD"},
    {"int32", "-70000", "90EEFEFF"},
    {"uint32", "4000000000", "00286BEE"},
    {"int64", "-4294967296", "00000000FFFFFFFF"},
    {"uint64", "18446744073709551615", "FFFFFFFFFFFFFFFF"},
    {"double", "1.5000000000000000e+000", "000000000000F83F"},
    {"bool", "1", "01"},
    {"string", "a b", "03000000 'a b'"},
    {"strpair", "key:", "03000000 'key' 00000000"},
    {"ptr", "0x0012FF7C", "7CFF1200"},
    {"rgb24", "1:2:3", "030201"},
    {"lpnt", "12:-7", "0C000000 F9FFFFFF"},
    {"lrect", "-1:0:640:480", "FFFFFFFF 00000000 80020000 E0010000"},
    {"dpnt", "1.0000000000000000e+000:-2.0000000000000000e+000", "000000000000F03F 00000000000000C0"},
    {"drect",
     "5.0000000000000000e-001:1.0000000000000000e+000:2.0000000000000000e+000:4.0000000000000000e+000",
     "000000000000E03F 000000000000F03F 0000000000000040 0000000000001040"},
    {"spair", "-1:258", "FFFF 0201"},
    {"lpair", "1:2", "01000000 02000000"},
    {"dpair", "2.0000000000000000e+000:5.0000000000000000e-001", "0000000000000040 000000000000E03F"},
    {"ymddate", "2024:2:29", "E807 02 1D"},
    {"hmstime", "23:59:1", "17 3B 01"},
    {"mstr", "a,bc", "02000000 01000000 'a' 02000000 'bc'"},
    {"mstrpair", "a:1,b:", "02000000 01000000 'a' 01000000 '1' 01000000 'b' 00000000"},
    {"mrcrd", nullptr, "01000000 01000000 'n' 05000000 'int16' 02000000 0500 0600"},
    {"image", nullptr, "0100 02000000 02000000 01020000 03040000"},
};

inline Bytes counted(uint32_t count)
{
    return {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
}

inline Bytes counted(const std::string& text)
{
    return counted(text.size()) + Bytes(text.begin(), text.end());
}

/// The message of a table whose records hold every sample, each in a field named after its type.
inline Bytes message_of_all_samples(uint32_t records)
{
    Bytes message = counted(std::size(samples));
    for (const Sample& sample : samples)
        message = message + counted(sample.type) + counted(sample.type);
    message = message + counted(records);
    for (uint32_t i = 0; i < records; ++i)
        for (const Sample& sample : samples)
            message = message + hex(sample.bytes);
    return message;
}

/// The value that a whole message holds.
template <class T>
Holder<T> pulled(const Bytes& message)
{
    Holder<T> value;
    MemoryPort port(message);
    EXPECT_EQ(pull_values(&port, &value), 0);
    EXPECT_EQ(port.unread(), 0U);
    return value;
}

inline Rcrddscr descriptor(const Str& fields)
{
    Rcrddscr dscr;
    EXPECT_EQ(rcrddscr_from_str(&dscr, &fields), 0);
    return dscr;
}

/// A table from the text forms of its descriptor and its records.
inline Mrcrd table_of(const Str& fields, const Str& records = {})
{
    Mrcrd table;
    const Rcrddscr dscr = descriptor(fields);
    EXPECT_EQ(mrcrd_redef(&table, &dscr), 0);
    EXPECT_TRUE(str_empty(&records) || str_to_mrcrd(&records, &table) == 0);
    return table;
}

/// One record with one field, "Value", which holds the sample.
inline Mrcrd table_of(const Sample& sample)
{
    return pulled<mrcrd>(counted(1) + counted("Value") + counted(sample.type) + counted(1) +
                         hex(sample.bytes));
}

inline std::string text_of(const mrcrd& table)
{
    Str text;
    EXPECT_EQ(mrcrd_to_str(&text, &table), 0);
    return str_text(&text);
}

inline std::string text_of(const rcrddscr& dscr)
{
    Str text;
    EXPECT_EQ(rcrddscr_tostr(&dscr, &text), 0);
    return str_text(&text);
}

inline std::string field_text(const mrcrd& table, const std::string& name, uint32_t index = 0)
{
    Str text;
    return mrcrdrep_getstring(table.rep, index, name.c_str(), &text) < 0 ? "(none)" : str_text(&text);
}

/// While it lives, the data types have their names.
struct TypeManager : dtypman {
    TypeManager() { EXPECT_TRUE(construct(&class_dtypman, this, nullptr)); }
    ~TypeManager() { destruct(this); }
};

} // namespace vek::test
