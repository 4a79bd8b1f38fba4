// The background writer of the outputs: tasks in order, the first failure
// told to the caller and no task run after it, memory bounded.
#include "receive/background_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using orv::paradox::Status;
using orv::receive::BackgroundWriter;

TEST(BackgroundWriter, RunsTasksInOrderWithTheirBytes)
{
    std::string written;
    {
        BackgroundWriter writer;
        for (const char* piece : {"um,", "dois,", "três"})
            ASSERT_TRUE(writer.post(piece, [&](std::string_view bytes) {
                written += bytes;
                return Status::ok();
            }));
        EXPECT_TRUE(writer.drain());
        EXPECT_EQ(written, "um,dois,três");
    }
}

TEST(BackgroundWriter, TellsTheFirstFailureAndRunsNothingAfterIt)
{
    BackgroundWriter writer;
    std::vector<int> ran;
    auto task = [&](int n, bool fails) {
        return [&ran, n, fails](std::string_view) {
            ran.push_back(n);
            return fails ? Status::error(Status::Code::IoError, "disco cheio " + std::to_string(n)) : Status::ok();
        };
    };
    ASSERT_TRUE(writer.post("a", task(1, false)));
    (void)writer.post("b", task(2, true));
    (void)writer.post("c", task(3, true));
    const Status drained = writer.drain();
    ASSERT_FALSE(drained);
    EXPECT_EQ(drained.message(), "disco cheio 2");
    // Once failed, a new task is refused with that failure and never runs.
    const Status refused = writer.post("d", task(4, false));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(), "disco cheio 2");
    EXPECT_FALSE(writer.drain());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// Holds the writer's thread in a task until let go, so that what is handed
// off meanwhile has to wait.
struct HeldTask {
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    // Called by the task: it is running, and stays so until letGo().
    void hold()
    {
        started.set_value();
        released.wait();
    }
    void waitStarted() { started.get_future().wait(); }
    void letGo() { release.set_value(); }
};

// Hands a task off from another thread; `posted` is set once post() returns.
template <class Post>
std::future<Status> postFromAnotherThread(std::atomic<bool>& posted, Post post)
{
    return std::async(std::launch::async, [&posted, post] {
        const Status st = post();
        posted = true;
        return st;
    });
}

TEST(BackgroundWriter, AHandOffWaitsWhileTooManyBytesArePending)
{
    BackgroundWriter writer(8); // bytes
    HeldTask held;
    ASSERT_TRUE(writer.post("12345678", [&](std::string_view) {
        held.hold();
        return Status::ok();
    }));
    held.waitStarted();
    // Eight bytes are held by the running task: the next hand-off waits for them.
    std::atomic<bool> posted{false};
    auto second =
        postFromAnotherThread(posted, [&] { return writer.post("9", [](std::string_view) { return Status::ok(); }); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_FALSE(posted);
    held.letGo();
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(writer.drain());
}

// A task that holds bytes of its own counts them as a hand-off of bytes
// does, and runs in turn with the others.
TEST(BackgroundWriter, ATaskWithBytesOfItsOwnIsBoundedAndOrderedWithTheOthers)
{
    BackgroundWriter writer(8);
    HeldTask held;
    std::string order;
    ASSERT_TRUE(writer.post(8, [&] {
        held.hold();
        order += "a";
        return Status::ok();
    }));
    held.waitStarted();
    std::atomic<bool> posted{false};
    auto second = postFromAnotherThread(posted, [&] {
        return writer.post("b", [&](std::string_view bytes) {
            order += bytes;
            return Status::ok();
        });
    });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_FALSE(posted);
    held.letGo();
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(writer.post(1, [&] {
        order += "c";
        return Status::error(Status::Code::IoError, "disco cheio");
    }));
    const Status drained = writer.drain();
    EXPECT_FALSE(drained);
    EXPECT_EQ(drained.message(), "disco cheio");
    EXPECT_EQ(order, "abc");
}

} // namespace
