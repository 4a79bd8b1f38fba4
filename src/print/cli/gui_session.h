// Painting needs a QGuiApplication. For the span of one command that prints,
// one is made when the process has none, on Qt's offscreen platform unless
// the caller chose a platform: a command draws into files, never on a
// screen, so it needs no display and never waits for one.
#pragma once

#include <QtGlobal>

#include <memory>

class QGuiApplication;

namespace orv::print::cli {

class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    int argc_ = 1;
    char name_[4] = {'o', 'r', 'v', '\0'};
    char* argv_[2] = {name_, nullptr};
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QGuiApplication> app_;
};

} // namespace orv::print::cli
