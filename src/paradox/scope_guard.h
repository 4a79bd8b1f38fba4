// Runs a piece of code when the scope ends, on every path out of it, unless
// dismissed: how a function that takes a lock or changes a setting puts
// things back however it returns.
#pragma once

#include <utility>

namespace orv::paradox {

template <typename F>
class ScopeGuard {
public:
    explicit ScopeGuard(F f) : f_(std::move(f)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard()
    {
        if (active_)
            f_();
    }
    void dismiss() { active_ = false; }

private:
    F f_;
    bool active_ = true;
};

} // namespace orv::paradox
