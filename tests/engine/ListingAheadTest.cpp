#include "engine/scan/ListingAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// A listing of Count entries named after the folder, whoever makes it. The count outlives the test: a
// thread still listing when its scan ends is left to end on its own.
cListingAhead::cListFunction Fake(const std::shared_ptr<std::atomic<int>>& calls, std::size_t count)
{
    return [calls, count](const cListingRequest& request, std::vector<cDirEntry>& entries) {
        ++*calls;
        entries.resize(count);
        entries.front().Name = request.Dir;
        if (request.Dir == "throws")
            throw std::runtime_error("listing failed");
        return request.Dir == "bad" ? ec::AccessDenied : ec::Success;
    };
}

} // namespace

// Listings so large that one fills what may wait ahead: every folder asked is still given, in any
// order of taking, whether a thread or the taker lists it, and nothing is listed twice.
TEST(ListingAhead, EveryFolderAskedIsGivenOnceWhateverTheOrderOfTaking)
{
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const auto calls = std::make_shared<std::atomic<int>>(0);
        {
            cListingAhead ahead(Fake(calls, cListingAhead::MostEntriesAhead), threads);
            const int a = ahead.Ask({"D:", "a", "/a"});
            const int bad = ahead.Ask({"D:", "bad", "/bad"});
            const int c = ahead.Ask({"D:", "c", "/c"});
            for (const auto& [ticket, dir] : {std::pair{a, "a"}, std::pair{c, "c"}, std::pair{bad, "bad"}}) {
                std::vector<cDirEntry> entries;
                QString native;
                const cErrorCode code = ahead.Take(ticket, entries, native);
                EXPECT_EQ(code, QString(dir) == "bad" ? ec::AccessDenied : ec::Success);
                ASSERT_EQ(entries.size(), cListingAhead::MostEntriesAhead);
                EXPECT_EQ(entries.front().Name, dir);
                EXPECT_EQ(native, QString("/") + dir);
            }
        }
        EXPECT_EQ(*calls, 3);
    }
}

// Many small folders listed by several threads at once, taken in the walk's order (the last asked
// first): each is given once, with its own listing.
TEST(ListingAhead, SeveralThreadsGiveEachFolderItsOwnListing)
{
    const auto calls = std::make_shared<std::atomic<int>>(0);
    {
        cListingAhead ahead(Fake(calls, 2), 4);
        std::vector<int> tickets;
        for (int i = 0; i < 500; ++i)
            tickets.push_back(ahead.Ask({"D:", QString::number(i), "/" + QString::number(i)}));
        for (int i = 499; i >= 0; --i) {
            std::vector<cDirEntry> entries;
            QString native;
            ASSERT_EQ(ahead.Take(tickets[std::size_t(i)], entries, native), ec::Success);
            EXPECT_EQ(entries.front().Name, QString::number(i));
            EXPECT_EQ(native, "/" + QString::number(i));
        }
    }
    EXPECT_EQ(*calls, 500);
}

// Dropped listings are never given, a listing is given once, and it may end with folders still asked.
TEST(ListingAhead, DroppedAndLeftListingsAreNotGiven)
{
    const auto calls = std::make_shared<std::atomic<int>>(0);
    cListingAhead ahead(Fake(calls, 1));
    const int kept = ahead.Ask({"E:", "kept", "/kept"});
    for (int i = 0; i < 100; ++i)
        ahead.Drop(ahead.Ask({"E:", QString::number(i), "/x"}));
    std::vector<cDirEntry> entries;
    QString native;
    EXPECT_EQ(ahead.Take(kept, entries, native), ec::Success);
    EXPECT_EQ(entries.front().Name, "kept");
    EXPECT_EQ(ahead.Take(kept, entries, native), ec::InvalidParameter); // taken once only
    for (int i = 0; i < 100; ++i)
        ahead.Ask({"E:", "left", "/left"});
}

// What a listing throws on the thread reaches the taker, as it would when the taker lists it itself.
TEST(ListingAhead, WhatTheListingThrowsReachesTheTaker)
{
    const auto calls = std::make_shared<std::atomic<int>>(0);
    cListingAhead ahead(Fake(calls, 1));
    const int throws = ahead.Ask({"E:", "throws", "/throws"});
    const int after = ahead.Ask({"E:", "after", "/after"});
    std::vector<cDirEntry> entries;
    QString native;
    EXPECT_EQ(ahead.Take(after, entries, native), ec::Success); // the thread goes on after a throw
    EXPECT_THROW(ahead.Take(throws, entries, native), std::runtime_error);
}

// A scan that ends (cancelled, or its drive gone) does not wait for listings it will not take, which
// may hang for good on a dead network mount; the listings end later on their own.
TEST(ListingAhead, EndsWithoutWaitingForAListingThatHangs)
{
    struct cHang
    {
        std::mutex Lock;
        std::condition_variable Changed;
        int Started = 0;
        bool Released = false;
        int Returned = 0;
    };
    const auto hang = std::make_shared<cHang>();
    auto ahead = std::make_unique<cListingAhead>(
        [hang](const cListingRequest&, std::vector<cDirEntry>& entries) {
            std::unique_lock lock(hang->Lock);
            ++hang->Started;
            hang->Changed.notify_all();
            hang->Changed.wait_for(lock, std::chrono::seconds(20), [&] { return hang->Released; });
            entries.resize(1);
            ++hang->Returned;
            hang->Changed.notify_all();
            return ec::Success;
        },
        2);
    ahead->Ask({"N:", "\\dead\\", "/mnt/dead"});
    ahead->Ask({"N:", "\\dead2\\", "/mnt/dead2"});
    ahead->Ask({"N:", "\\never\\", "/mnt/never"});
    {
        std::unique_lock lock(hang->Lock);
        ASSERT_TRUE(hang->Changed.wait_for(lock, std::chrono::seconds(10), [&] { return hang->Started == 2; }));
    }
    const auto start = std::chrono::steady_clock::now();
    ahead.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    std::unique_lock lock(hang->Lock);
    hang->Released = true;
    hang->Changed.notify_all();
    EXPECT_TRUE(hang->Changed.wait_for(lock, std::chrono::seconds(10), [&] { return hang->Returned == 2; }));
    EXPECT_EQ(hang->Started, 2); // the folder not yet started was not listed
}
