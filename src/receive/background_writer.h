// Work an output hands off its writing thread: each task runs on a thread of
// its own, in the order given, so that the batch's writing thread goes back
// to reading archives at once. Each task is given the bytes it writes; while
// more than `maxPending` bytes wait, post() waits too, so memory stays
// bounded. The buffers come back through spare(): large buffers freed and
// made again would cost page faults and, in a process of many threads, a
// flush of every core's address cache on each release.
#pragma once

#include "paradox/status.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orv::receive {

class BackgroundWriter {
public:
    explicit BackgroundWriter(std::size_t maxPending = 64u << 20);
    ~BackgroundWriter(); // drops the tasks not yet started, waits for the one running
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues task(bytes). Returns the first failure of the tasks run so far;
    // after a failure no task runs.
    paradox::Status post(std::string bytes, std::function<paradox::Status(std::string_view)> task);
    // Queues a task that holds `weight` bytes of its own until it has run,
    // bounded with the others' bytes.
    paradox::Status post(std::size_t weight, std::function<paradox::Status()> task);
    // An empty buffer, with the room of one already written when there is one.
    std::string spare();
    // Waits until every task handed so far has run; the first failure.
    paradox::Status drain();

private:
    void run();
    struct Task {
        std::string bytes;
        std::size_t weight = 0; // the bytes it holds, its own or in `bytes`
        std::function<paradox::Status(std::string_view)> work;
    };
    paradox::Status queue(Task task);
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> queue_;
    std::vector<std::string> spares_;
    std::size_t pending_ = 0, maxPending_;
    bool busy_ = false, stopping_ = false;
    paradox::Status failed_;
    std::thread thread_;
};

} // namespace orv::receive
