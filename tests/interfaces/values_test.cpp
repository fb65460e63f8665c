// The values that interfaces define: what a touch frame reports, and the records of queries.

#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/control/iconfig.h>
#include <vek/interfaces/devices/touch.h>

#include <support/heap.h>

#include <cmath>

#include <data/samples.h>

namespace vek::test {
namespace {

TEST(Touch, EqualityOverlooksRoundingAndTheDegreeOfTruth)
{
    const auto same_key = [](itouchframeKeyState a, itouchframeKeyState b) {
        return itouchframeKeyState_equal(&a, &b);
    };
    EXPECT_EQ(same_key({5, 1}, {5, 7}), 1U);
    EXPECT_EQ(same_key({5, 0}, {5, 1}), 0U);
    EXPECT_EQ(same_key({5, 1}, {6, 1}), 0U);

    const struct {
        double a, b;
        bool32 equal;
    } cases[] = {{1, 1 + 0x1p-52, 1}, {1, 1 + 0x1p-51, 0}, {0, 1e-300, 0}, {0, 0, 1}, {NAN, NAN, 0}};
    for (const auto& [a, b, equal] : cases) {
        const itouchframePos here{3, a}, there{3, b};
        const itouchframeArea this_area{1, 2, 3, a}, that_area{1, 2, 3, b};
        EXPECT_EQ(itouchframePos_equal(&here, &there), equal) << b;
        EXPECT_EQ(itouchframeArea_equal(&this_area, &that_area), equal) << b;
    }
}

TEST(ResultRecords, ExistFromAnInterfacesInitToItsTerm)
{
    const TypeManager types;
    ASSERT_EQ(iapplctrl_init() | iconfig_init(), 0);
    EXPECT_EQ(text_of(*iapplctrl_rdfClassRes), "Class:string,AttrDef:mstrpair");
    EXPECT_EQ(text_of(*iapplctrl_rdfObjctRes),
              "Class:string,Objct:string,State:string,Active:bool,Running:bool,Verbose:bool");
    EXPECT_EQ(text_of(*iapplctrl_rdfAttrRes), "Attr:strpair,Value:mrcrd");
    EXPECT_EQ(text_of(*iconfig_rdfAttrSel), "Objct:strpair,Attr:string");
    EXPECT_EQ(text_of(*iconfig_rdfQueryRes), "Objct:strpair,Attr:string,Value:mrcrd");
    iapplctrl_term();
    iconfig_term();
    EXPECT_EQ(text_of(*iapplctrl_rdfAttrRes) + text_of(*iconfig_rdfAttrSel), "");
}

TEST(ResultRecords, AreBuiltAllOrNone)
{
    const TypeManager types;
    size_t allowed = 0;
    for (; with_scarce_heap(allowed, iapplctrl_init) < 0; ++allowed)
        ASSERT_EQ(std::tuple(rcrdinit_ClassRes, rcrdinit_ObjctRes, rcrdinit_AttrRes), std::tuple(0, 0, 0));
    EXPECT_GE(allowed, 3U);
    iapplctrl_term();
}

} // namespace
} // namespace vek::test
