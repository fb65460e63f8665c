#include <vek/objects/assoc.h>
#include <vek/objects/prodreg.h>

#include <support/heap.h>
#include <support/output.h>

#include <gtest/gtest.h>

#include <vector>

namespace vek::test {
namespace {

struct room {
    assctxt11 key;
    assctxt1N residents;
    assctxt visitors;
};

struct person {
    assctxt visits;
    assctxtN1 home;
    assctxt11 key;
};

constexpr auto room_warden = VEK_ASSOC(room, key, person, key);
constexpr auto warden_room = room_warden.reversed();
constexpr auto room_residents = VEK_ASSOC(room, residents, person, home);
constexpr auto resident_room = room_residents.reversed();
constexpr auto room_visitors = VEK_ASSOC(room, visitors, person, visits);
constexpr auto visitor_rooms = room_visitors.reversed();

using People = std::vector<person*>;

People people_of(const auto& association, const room& place)
{
    People people;
    for (person* each : association.partners(&place))
        people.push_back(each);
    return people;
}

TEST(Association, OneToOneIsExclusiveAndEndsWithEitherObject)
{
    room hall{}, attic{};
    person ann{}, bob{};
    ASSERT_EQ(assoc11_link(&room_warden, &hall, &ann), 0);
    EXPECT_EQ(assoc11_link(&room_warden, &hall, &bob), -1);
    EXPECT_EQ(assoc11_link(&room_warden, &attic, &ann), -1);
    EXPECT_EQ(room_warden.partner(&hall), &ann);
    EXPECT_EQ(warden_room.partner(&ann), &hall);

    assoc11_ctxt_term(&warden_room, &ann);
    EXPECT_EQ(room_warden.partner(&hall), nullptr);
    EXPECT_EQ(assoc11_link(&room_warden, &hall, &bob), 0);
}

TEST(Association, OneToManyIsLinkedAndUnlinkedFromEitherSide)
{
    room hall{}, attic{};
    person ann{}, bob{}, cy{};
    ASSERT_EQ(assoc1N_link(&room_residents, &hall, &ann), 0);
    ASSERT_EQ(assocN1_link(&resident_room, &bob, &hall), 0);
    ASSERT_EQ(assocN1_link(&resident_room, &cy, &hall), 0);
    EXPECT_EQ(assoc1N_link(&room_residents, &attic, &bob), -1);
    EXPECT_EQ(people_of(room_residents, hall), (People{&ann, &bob, &cy}));
    EXPECT_EQ(resident_room.partner(&bob), &hall);

    assocN1_ctxt_term(&resident_room, &bob);
    assoc1N_unlink(&room_residents, &hall, &bob.home);
    assoc1N_unlink(&room_residents, &hall, assctxt1N_first(&hall.residents));
    EXPECT_EQ(people_of(room_residents, hall), People{&cy});
    assoc1N_ctxt_term(&room_residents, &hall);
    EXPECT_EQ(resident_room.partner(&cy), nullptr);
    EXPECT_EQ(room_residents.first_partner(&hall), nullptr);
}

TEST(Association, ManyToManyLinksAreWholeOrAbsent)
{
    room hall;
    person ann, bob;
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(assoc_ctxt_init(&room_visitors, &hall), -1); }),
              "prodreg_find(): unknown 'asslnk'\n");
    prodentry entry{&prodhnd_asslnk};
    prodreg_init();
    prodreg_add(&entry);
    ASSERT_EQ(assoc_ctxt_init(&room_visitors, &hall), 0);
    assoc_ctxt_init(&visitor_rooms, &ann);
    assoc_ctxt_init(&visitor_rooms, &bob);

    EXPECT_EQ(with_scarce_heap(1, [&] { return assoc_link(&room_visitors, &hall, &ann); }), nullptr);
    assoc_link(&visitor_rooms, &bob, &hall);
    asslnk* first = assoc_link(&room_visitors, &hall, &ann);
    asslnk* second = assoc_link(&room_visitors, &hall, &ann);
    EXPECT_EQ(people_of(room_visitors, hall), (People{&bob, &ann, &ann}));
    EXPECT_EQ(assoc_find(&room_visitors, &hall, &ann), first);
    assoc_unlink(&room_visitors, &hall, first);
    EXPECT_EQ(assoc_find(&visitor_rooms, &ann, &hall), second->partner);

    assoc_ctxt_term(&room_visitors, &hall);
    EXPECT_EQ(ann.visits.count + bob.visits.count, 0U);
    EXPECT_EQ(prodhnd_asslnk.allocator->free.count, prodhnd_asslnk.allocator->allocated);
    prodreg_term();
}

} // namespace
} // namespace vek::test
