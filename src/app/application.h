// What the program sets on its QApplication before any window: its name,
// who decides when it ends, and the clerk's language in Qt's own windows
// (the printer set-up dialog, the boxes' context menus) and number boxes.
#pragma once

#include <functional>

class QApplication;
class QObject;

namespace orv::app {

// Brazilian Portuguese: the default locale (decimal comma) and Qt's own
// translations (qtbase_pt_BR.qm from Qt's translations folder). False when
// the translations could not be loaded; the program then goes on in English.
bool installPortuguese(QApplication& app);

// The threads that Qt's painting may share a fill among.
inline constexpr int kPaintThreads = 2;

// Name, end of the program by the main window alone, the language, the
// threads of Qt's painting, and the style (the desktop's, scroll bars
// drawn from a copy).
void configureApplication(QApplication& app);

// SIGTERM (logout, shutdown, systemctl), SIGHUP (the terminal gone) and
// SIGINT (Ctrl-C) call `end` with the signal's number from the event loop,
// through a pipe the handler writes and a QSocketNotifier owned by `owner`
// reads; nothing but that write runs in the handler. `end` runs once, and a
// second signal then has its default effect; false when the pipe could not
// be made (the signals then keep their default).
bool endOnSignals(QObject* owner, std::function<void(int signal)> end);

} // namespace orv::app
