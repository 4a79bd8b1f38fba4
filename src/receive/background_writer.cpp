/*
 * Runs posted tasks one after another on its own thread and holds callers back when too much is
 * waiting. One mutex guards the shared state, and changed_ wakes both sides. failed_ stays ok
 * until a task fails, so `!failed_` means that one has; later tasks are then dropped unrun.
 */
#include "receive/background_writer.h"

#include <utility>

namespace orv::receive {

using paradox::Status;

BackgroundWriter::BackgroundWriter(std::size_t maxPending) : maxPending_(maxPending), thread_([this] { run(); }) {}

// Waiting tasks are thrown away and only the running one is finished, so call drain() first to
// keep them.
BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

Status BackgroundWriter::post(std::string bytes, std::function<Status(std::string_view)> task)
{
    const std::size_t size = bytes.size();
    return queue({std::move(bytes), size, std::move(task)});
}

Status BackgroundWriter::post(std::size_t weight, std::function<Status()> task)
{
    return queue({{}, weight, [work = std::move(task)](std::string_view) { return work(); }});
}

Status BackgroundWriter::queue(Task task)
{
    std::unique_lock lock(mutex_);
    // With a bound of 100 and 80 pending, a task of 30 waits until at most 70 are pending. The
    // running task still counts.
    const std::size_t size = task.weight;
    // One task larger than the bound is still taken when nothing waits.
    changed_.wait(lock, [&] { return !failed_ || pending_ == 0 || pending_ + size <= maxPending_; });
    if (!failed_)
        return failed_;
    pending_ += size;
    queue_.push_back(std::move(task));
    lock.unlock();
    changed_.notify_all();
    return Status::ok();
}

std::string BackgroundWriter::spare()
{
    std::lock_guard lock(mutex_);
    if (spares_.empty())
        return {};
    std::string s = std::move(spares_.back());
    spares_.pop_back();
    return s;
}

Status BackgroundWriter::drain()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
    return failed_;
}

void BackgroundWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, and nothing left
        Task task = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        const bool skip = !failed_;
        lock.unlock();
        Status st = skip ? Status::ok() : task.work(task.bytes);
        const std::size_t size = task.weight;
        task.bytes.clear();
        task.work = nullptr; // what it holds goes now, not under the lock
        lock.lock();
        // clear() keeps the buffer, which spare() hands out for reuse; strings without a heap
        // buffer are not worth keeping.
        if (spares_.size() < 64 && task.bytes.capacity() > std::string().capacity())
            spares_.push_back(std::move(task.bytes));
        busy_ = false;
        pending_ -= size;
        // Only the first failure is kept, and it is stored under the same lock that ends busy_, so
        // drain() cannot miss it.
        if (!st && failed_)
            failed_ = std::move(st);
        changed_.notify_all();
    }
}

} // namespace orv::receive
