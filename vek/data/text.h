// The text forms of values, as configuration files and record texts hold them.
//
// A colon parts the numbers of one value and a comma the elements of an array; nothing is escaped. Writers
// take the text first and give -1, with the text empty, when memory runs out. Readers are lenient: they check
// only that the separators are there, and otherwise give -1 with the value unchanged.
#pragma once

#include <vek/data/types.h>

namespace vek {

/// In a radix from 2 to 36. Only radix 10 has a minus sign; the others show 32 or 64 bits.
int int8_to_str(str* text, int8_t value, int radix);
int int16_to_str(str* text, int16_t value, int radix);
int int32_to_str(str* text, int32_t value, int radix);
int int64_to_str(str* text, int64_t value, int radix);
int uint8_to_str(str* text, uint8_t value, int radix);
int uint16_to_str(str* text, uint16_t value, int radix);
int uint32_to_str(str* text, uint32_t value, int radix);
int uint64_to_str(str* text, uint64_t value, int radix);

int bool_to_str(str* text, bool32 value);     ///< the stored number: "1"
int double_to_str(str* text, double value);   ///< "1.5000000000000000e+000"
int ptr_to_str(str* text, const void* value); ///< "0x0012FF7C"

#define VEK_DECLARE_TEXT(T)                                                                                  \
    int T##_to_str(str* text, const T* value);                                                               \
    int str_to_##T(const str* text, T* value)

// These declare lpnt_to_str, str_to_lpnt, dpnt_to_str, str_to_dpnt, lrect_to_str, str_to_lrect, drect_to_str,
// str_to_drect, spair_to_str, str_to_spair, lpair_to_str, str_to_lpair, dpair_to_str, str_to_dpair,
// rgb24_to_str, str_to_rgb24, ymddate_to_str, str_to_ymddate, hmstime_to_str, str_to_hmstime, strpair_to_str,
// str_to_strpair, mstr_to_str, str_to_mstr, mstrpair_to_str, str_to_mstrpair.
VEK_DECLARE_TEXT(lpnt);     ///< "x:y"
VEK_DECLARE_TEXT(dpnt);     ///< "x:y"
VEK_DECLARE_TEXT(lrect);    ///< "left:top:right:bottom"
VEK_DECLARE_TEXT(drect);    ///< "left:top:right:bottom"
VEK_DECLARE_TEXT(spair);    ///< "first:second"
VEK_DECLARE_TEXT(lpair);    ///< "first:second"
VEK_DECLARE_TEXT(dpair);    ///< "first:second"; reading takes any one character for the colon and cannot fail
VEK_DECLARE_TEXT(rgb24);    ///< "red:green:blue"
VEK_DECLARE_TEXT(ymddate);  ///< "year:month:day"
VEK_DECLARE_TEXT(hmstime);  ///< "hour:minute:second"
VEK_DECLARE_TEXT(strpair);  ///< "first:second", with exactly one colon
VEK_DECLARE_TEXT(mstr);     ///< "a,b,c"; the empty text is the empty array
VEK_DECLARE_TEXT(mstrpair); ///< "a:1,b:2"; likewise
#undef VEK_DECLARE_TEXT

} // namespace vek
