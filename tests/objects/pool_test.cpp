/*
 * Covers the element pool, the block registry on top of it and the process-wide registry of
 * product handlers. The pool tests compare addresses and counts to show reuse and complete return.
 * The product tests use handlers that print a plus on init and a minus on term, so the captured
 * text gives the order of calls. The handler registry is shared by the tests, and each one has to
 * give up its uses before the next starts.
 */
#include <vek/objects/memreg.h>
#include <vek/objects/prodreg.h>
#include <vek/objects/strman.h>

#include <support/heap.h>
#include <support/output.h>

#include <gtest/gtest.h>

#include <cstring>

namespace vek::test {
namespace {

TEST(Pool, ReusesElementsFirstInFirstOutAndRefillsThem)
{
    objalloc pool;
    objalloc_init(&pool, sizeof(uint64_t));
    // The pool is still empty, so this request needs the heap and has to fail with null.
    EXPECT_EQ(with_scarce_heap(0, [&] { return objalloc_new(&pool); }), nullptr);

    void* elements[] = {objalloc_new(&pool), objalloc_new(&pool)};
    for (void* element : elements)
        objalloc_delete(&pool, std::memset(element, 0, pool.size));
    for (void* element : elements) {
        // The freed elements are taken in the order they were returned. Each goes back to the end
        // of the queue, so the next turn gets the other one and the total stays at 2.
        ASSERT_EQ(objalloc_new(&pool), element);
        EXPECT_EQ(*static_cast<uint64_t*>(element), UINT64_MAX);
        objalloc_delete(&pool, element);
    }
    EXPECT_EQ(pool.allocated, 2U);
#ifdef __SANITIZE_ADDRESS__
    // Touching an element after its return has to abort in builds with the address sanitizer.
    EXPECT_DEATH(*static_cast<volatile char*>(elements[0]) = 0, "use-after-poison");
#endif
    objalloc_term(&pool);
}

TEST(Pool, ABlockRegistryGivesEverythingBackWhenItChangesPools)
{
    objalloc pool;
    objalloc_init(&pool, 4);
    memreg registry;
    memreg_init(&registry, &pool);
    // Braces evaluate their items from left to right, so the array has the order in which the
    // registry made the blocks.
    void* blocks[] = {memreg_memobj_create(&registry), memreg_memobj_create(&registry),
                      memreg_memobj_create(&registry)};
    memreg_memobj_destroy(&registry, blocks[1]);
    // Naming the pool already in use must leave the two remaining blocks alone.
    memreg_redef(&registry, &pool);
    EXPECT_EQ(memreg_first(&registry), blocks[0]);
    EXPECT_EQ(memreg_next(&registry, blocks[0]), blocks[2]);
    EXPECT_EQ(memreg_next(&registry, blocks[2]), nullptr);

    memreg_redef(&registry, nullptr);
    // The two blocks handed back join the one destroyed earlier, which makes 3 free. Without a
    // pool the registry can then create nothing.
    EXPECT_EQ(pool.free.count, 3U);
    EXPECT_EQ(memreg_memobj_create(&registry), nullptr);
    memreg_term(&registry);
    objalloc_term(&pool);
}

int announce_init(const prodhnd* self)
{
    std::printf("+%s ", self->name);
    return std::strcmp(self->name, "bad") == 0 ? -1 : 0;
}

void announce_term(const prodhnd* self)
{
    std::printf("-%s ", self->name);
}

const prodhnd_ops announcing{{&class_prodhnd}, announce_init, announce_term};
const prodhnd one{{&announcing}, "one"}, two{{&announcing}, "two"}, bad{{&announcing}, "bad"};

TEST(Products, ATableIsRegisteredAsAWholeOrNotAtAll)
{
    // An empty entry ends the table. Since bad fails third, two and one are terminated in reverse
    // order, and bad itself gets no term call.
    prodentry table[] = {{&one}, {&two}, {&bad}, {}};
    prodtbl module;
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(construct(&class_prodtbl, &module, table), nullptr); }),
              "+one +two +bad prodreg_add(): unable to initialize 'bad'\n-two -one ");
    EXPECT_EQ(printed_by([] { EXPECT_EQ(prodreg_find("one"), nullptr); }), "prodreg_find(): unknown 'one'\n");
}

TEST(Products, TheLastUseTerminatesEveryHandlerInOrder)
{
    prodentry table[] = {{&one}, {}}, added{&two}, invalid{};
    prodtbl module;
    const std::string printed = printed_by([&] {
        construct(&class_prodtbl, &module, table);
        // This adds a use besides the module's, which is why two can still be found after the
        // module has gone.
        prodreg_init();
        EXPECT_EQ(prodreg_add(&added), 0);
        EXPECT_EQ(prodreg_add(&invalid), -1);
        destruct(&module);
        EXPECT_EQ(prodreg_find("two"), &two);
        prodreg_term();
    });
    EXPECT_EQ(printed, "+one +two prodreg_add(): invalid producthandler\n-one -two ");
}

TEST(Products, PooledPairsShareTheirTextAndShowInTheDump)
{
    prodentry entry{&prodhnd_strpair};
    prodreg_init();
    ASSERT_EQ(prodreg_add(&entry), 0);
    strpairman manager;
    strpairman_init(&manager, prodreg_find("strpair"));

    list values{};
    const Strpair wanted("a", "2"), other("a", "1");
    strpair* empty = strpairman_create_elm(&manager, &values, nullptr);
    strpairman_create_elm(&manager, &values, &other);
    strpair* element = strpairman_create_elm(&manager, &values, &wanted);
    // The pair a:1 comes earlier in the list, so a search by the first member alone would return
    // the wrong element.
    EXPECT_EQ(strpairman_find_elm(&manager, &values, &wanted), element);
    // One share belongs to the key and one to the pooled pair, so the text was not duplicated.
    EXPECT_EQ(wanted.second.rep->shares, 2);

    strpairman_destroy_elm(&manager, &values, empty);
    // Three pairs were made and the empty one was destroyed, hence a total of 3 with 1 free.
    EXPECT_EQ(printed_by(prodreg_dump), "Class                   Objsize      Total       Free\n" +
                                            std::string(53, '-') +
                                            "\nstrpair                      16          3          1\n");
    strpairman_clear_elmlist(&manager, &values);
    EXPECT_EQ(wanted.second.rep->shares, 1);
    prodreg_term();
}

} // namespace
} // namespace vek::test
