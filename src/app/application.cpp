#include "app/application.h"

#include "ui/cached_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orv::app {

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void onEndSignal(int signal)
{
    // Only what is safe in a handler: one byte into the pipe.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool installPortuguese(QApplication& app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    auto* translation = new QTranslator(&app);
    if (!translation->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translation;
        return false;
    }
    QApplication::installTranslator(translation);
    return true;
}

void configureApplication(QApplication& app)
{
    // No display name: the desktop would append it to every caption, and
    // the captions are the program's own texts ("CONFIRMAÇÃO", ...).
    QApplication::setApplicationName(QStringLiteral("ORV 2005"));
    // The main window decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    installPortuguese(app);
    // Qt's painting splits every tall fill that is not of one plain colour
    // (a scroll bar's groove) over the global thread pool, a band for each
    // of its threads, one per core by default: on a machine of many cores,
    // waking them all costs more than the fill, and a block form's first
    // paint took a third longer for it. Two threads keep the split.
    QThreadPool::globalInstance()->setMaxThreadCount(kPaintThreads);
    // The desktop's style, its scroll bars drawn from a copy.
    QApplication::setStyle(new ui::CachedStyle(QStyleFactory::create(QApplication::style()->name())));
}

bool endOnSignals(QObject* owner, std::function<void(int signal)> end)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, end = std::move(end)] {
        unsigned char byte = 0;
        int signal = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            signal = byte;
        if (signal == 0)
            return;
        // Once. A second signal ends the program at once, as a second
        // Ctrl-C does elsewhere; every post is atomic, so nothing is torn.
        notifier->setEnabled(false);
        for (const int s : {SIGTERM, SIGHUP, SIGINT})
            ::signal(s, SIG_DFL);
        end(signal);
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    return true;
}

} // namespace orv::app
