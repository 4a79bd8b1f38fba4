#include "print/cli/gui_session.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace orv::print::cli {

GuiSession::GuiSession()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's notes about the platform (no runtime folder, no display) mean
    // nothing to a user of a command; its errors still show.
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

GuiSession::~GuiSession()
{
    if (!app_)
        return;
    app_.reset();
    qInstallMessageHandler(previous_);
}

} // namespace orv::print::cli
