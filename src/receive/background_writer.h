// Work an output hands off its writing thread: each task runs on a thread of
// its own, in the order given, so that the batch's writing thread goes back
// to reading archives at once. Tasks carry the bytes they write; while more
// than `maxPending` bytes wait, post() waits too, so memory stays bounded.
#pragma once

#include "paradox/status.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orv::receive {

class BackgroundWriter {
public:
    explicit BackgroundWriter(std::size_t maxPending = 64u << 20);
    ~BackgroundWriter(); // drops the tasks not yet started, waits for the one running
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues `task`, which holds `bytes` bytes until it has run. Returns the
    // first failure of the tasks run so far; after a failure no task runs.
    paradox::Status post(std::size_t bytes, std::function<paradox::Status()> task);
    // Waits until every task handed so far has run; the first failure.
    paradox::Status drain();

private:
    void run();
    struct Task {
        std::size_t bytes;
        std::function<paradox::Status()> work;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> queue_;
    std::size_t pending_ = 0, maxPending_;
    bool busy_ = false, stopping_ = false;
    paradox::Status failed_;
    std::thread thread_;
};

} // namespace orv::receive
