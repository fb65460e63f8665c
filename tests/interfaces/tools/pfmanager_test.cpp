#include <vek/interfaces/tools/pfmanager.h>

#include "calls.h"
#include <support/heap.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

struct Component : ToolComp {
    ToolSession* createSession() override { return refuses ? nullptr : ToolComp::createSession(); }
    void openSession(ToolSession*) override { ++opened; }
    void closeSession(ToolSession*) override
    {
        ++closed;
        on_close();
    }

    bool refuses = false;
    int opened = 0;
    int closed = 0;
    std::function<void()> on_close = [] {};
};

struct Manager : testing::Test, PfManager::callb {
    Manager()
    {
        for (cltpctxt& each : client)
            manager.createPfRep(&each);
    }

    void operator()(cltpctxt* each) override
    {
        called += shown(each - client);
        on_call(each);
    }

    /// The numbers of the clients called since the last time.
    std::string calls() { return std::exchange(called, {}); }

    PfSession* join(int who, void* key) { return manager.acquireSession(tool, &client[who], key, *this); }
    const PfRep& record(int who) const { return *static_cast<PfRep*>(client[who].server_data); }

    void release_all()
    {
        for (cltpctxt& each : client)
            manager.releasePfRep(&each, *this);
        calls();
    }

    cltpctxt client[4] = {};
    int keys[2];
    void* const red = &keys[0];
    void* const blue = &keys[1];
    Component tool;
    PfManager manager;
    std::string called;
    std::function<void(cltpctxt*)> on_call = [](cltpctxt*) {};
};

TEST_F(Manager, AClientHasOneRecordAtMost)
{
    const void* first = client[0].server_data;
    PfManager other;
    EXPECT_FALSE(manager.createPfRep(&client[0]));
    EXPECT_FALSE(other.createPfRep(&client[0]));
    other.destroyPfRep(&client[0]);
    EXPECT_EQ(client[0].server_data, first);

    manager.destroyPfRep(&client[0]);
    manager.releasePfRep(&client[0], *this);
    manager.lockPfRep(&client[0], nullptr, true, *this);
    EXPECT_FALSE(join(0, red));
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(other.createPfRep(&client[0]));
}

TEST_F(Manager, ASessionLastsAsLongAsAnyClientHoldOrManagerUsesIt)
{
    PfManager other;
    const PfSession* session = manager.acquireSession(tool, red);
    for (const PfSession* same :
         {manager.acquireSession(tool, red), join(0, red), join(0, red), join(1, red)})
        EXPECT_EQ(same, session);
    EXPECT_EQ(session->count, 3);
    EXPECT_FALSE(join(0, blue));
    EXPECT_FALSE(join(2, nullptr));
    EXPECT_FALSE(manager.acquireSession(tool, nullptr));
    EXPECT_NE(other.acquireSession(tool, red), session);
    EXPECT_EQ(tool.opened, 1);

    for (int twice = 0; twice < 2; ++twice) {
        manager.releaseSession(tool, red);
        manager.releaseSession(tool, &client[0]);
    }
    EXPECT_EQ(session->count, 1);
    manager.releaseSession(tool, &client[1]);
    EXPECT_TRUE(manager.sessions.empty());
    EXPECT_EQ(tool.closed, 0);

    other.acquireSession(tool, blue);
    other.releaseSession(tool, nullptr);
    EXPECT_EQ(tool.closed, 2);
    EXPECT_TRUE(tool.sessions.empty());
}

TEST_F(Manager, UpdatesReachTheReleasedClientsOfTheSession)
{
    join(0, red);
    join(1, blue);
    join(2, red);
    manager.updatePfRep(nullptr, nullptr, *this);
    EXPECT_EQ(calls(), "");

    release_all();
    manager.updatePfRep(nullptr, red, *this);
    manager.updatePfRep(&client[1], red, *this);
    EXPECT_EQ(calls(), "021");

    manager.suppressPfRep(&client[0]);
    manager.releaseSession(tool, &client[1]);
    manager.updatePfRep(&client[0], nullptr, *this);
    manager.updatePfRep(nullptr, nullptr, *this);
    EXPECT_EQ(calls(), "23");
}

TEST_F(Manager, LockingTellsThoseWhoChangeAndHoldsForThoseWhoComeLater)
{
    join(0, red);
    join(1, blue);
    manager.lockPfRep(nullptr, red, true, *this);
    join(2, red);
    EXPECT_EQ(calls(), "02");
    EXPECT_FALSE(manager.lockDefault || manager.sessions[blue]->locked);

    manager.lockPfRep(nullptr, nullptr, true, *this);
    manager.lockPfRep(&client[2], nullptr, false, *this);
    EXPECT_EQ(calls(), "132");
    cltpctxt late{};
    EXPECT_TRUE(manager.createPfRep(&late)->locked && manager.sessions[blue]->locked);
}

TEST_F(Manager, ClosingKeepsTheRecordsAndClearingKeepsWhatTheToolHolds)
{
    manager.acquireSession(tool, blue);
    join(0, red);
    release_all();
    manager.closePfRep(tool);
    EXPECT_TRUE(record(0).suppressed && record(3).suppressed && !record(0).session);
    EXPECT_EQ(tool.closed, 1);

    join(0, red);
    join(1, blue);
    manager.clear(tool);
    EXPECT_TRUE(manager.reps.empty());
    EXPECT_FALSE(client[0].server_data || client[3].server_data);
    EXPECT_EQ(tool.closed, 2);
    EXPECT_EQ(manager.sessions.at(blue)->count, 1);
}

TEST_F(Manager, EveryWalkSurvivesCallbacksThatDestroyRecords)
{
    const auto destroy_two = [&](cltpctxt* first) {
        for (cltpctxt* each : {first, first + 1}) {
            manager.releaseSession(tool, each);
            manager.destroyPfRep(each);
        }
    };
    const auto restore = [&] {
        EXPECT_TRUE(manager.reps.empty());
        for (cltpctxt& each : client)
            manager.createPfRep(&each);
    };

    release_all();
    on_call = destroy_two;
    manager.updatePfRep(nullptr, nullptr, *this);
    restore();
    manager.lockPfRep(nullptr, nullptr, true, *this);
    EXPECT_EQ(calls(), "0202");

    restore();
    join(0, red);
    tool.on_close = [&] { destroy_two(client); };
    manager.clear(tool);
    EXPECT_TRUE(manager.reps.empty());
    EXPECT_EQ(tool.closed, 1);
}

TEST_F(Manager, ASessionThatCannotBeMadeLeavesNothingBehind)
{
    tool.refuses = true;
    EXPECT_FALSE(join(0, red));
    tool.refuses = false;

    size_t allowed = 0;
    for (; !with_scarce_heap(allowed, [&] { return join(0, red); }); ++allowed) {
        EXPECT_TRUE(tool.sessions.empty() && manager.sessions.empty() && !record(0).session) << allowed;
        EXPECT_EQ(tool.opened, tool.closed);
    }
    EXPECT_GT(allowed, 2U);
}

} // namespace
} // namespace vek::test
