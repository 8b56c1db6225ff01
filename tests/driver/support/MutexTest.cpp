#include "platform/Mutex.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(Mutex, HolderMayTakeItAgainAndEachTakeNeedsItsUnlock)
{
    Mutex mutex;
    mutex.lock();
    mutex.lock();  // would deadlock if the mutex were not recursive
    mutex.unlock();

    std::promise<void> locked;
    std::future<void> done = locked.get_future();
    std::thread other([&] {
        mutex.lock();
        locked.set_value();
        mutex.unlock();
    });
    // One unlock left: the other thread still waits.
    EXPECT_EQ(done.wait_for(100ms), std::future_status::timeout);
    mutex.unlock();
    EXPECT_EQ(done.wait_for(5s), std::future_status::ready);
    other.join();
}

TEST(Mutex, SerialisesTwoThreads)
{
    Mutex mutex;
    long counter = 0;  // plain on purpose: only the mutex protects it
    auto work = [&] {
        for (int i = 0; i < 100000; ++i) {
            MutexLock lock(mutex);
            long seen = counter;
            counter = seen + 1;
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(counter, 200000);
}

TEST(Mutex, TakenOverWhenItsHolderThreadEnded)
{
    Mutex mutex;
    std::thread([&] { mutex.lock(); }).join();  // ends while holding it

    std::promise<void> locked;
    std::future<void> done = locked.get_future();
    std::thread taker([&] {
        mutex.lock();
        locked.set_value();
        mutex.unlock();
    });
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
    taker.join();

    // After the take-over the mutex works as before.
    MutexLock lock(mutex);
    SUCCEED();
}

// SQLCancel must not wait for a connection that another thread works on.
TEST(Mutex, TryLockNeverWaits)
{
    Mutex mutex;
    ASSERT_TRUE(mutex.tryLock());
    EXPECT_TRUE(mutex.tryLock());  // the holder may take it again
    mutex.unlock();
    mutex.unlock();

    std::promise<void> held, release;
    std::thread holder([&] {
        MutexLock lock(mutex);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_FALSE(mutex.tryLock());
    release.set_value();
    holder.join();
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST(Mutex, GuardReleasesAtScopeEnd)
{
    Mutex mutex;
    {
        MutexLock lock(mutex);
    }
    std::promise<void> locked;
    std::future<void> done = locked.get_future();
    std::thread other([&] {
        MutexLock lock(mutex);
        locked.set_value();
    });
    EXPECT_EQ(done.wait_for(5s), std::future_status::ready);
    other.join();
}

}  // namespace
