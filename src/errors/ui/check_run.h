// A check run as both the main window and the diskette wizard start it: the
// please-wait window over the parent, the error list cleared, the run, the
// list shown, the wait window gone, and only then any failure told, so that
// no message box opens under a window that is about to vanish.
#pragma once

#include "check/run.h"
#include "store/fwd.h"

#include <QPointer>

#include <string>
#include <string_view>

class QWidget;

namespace orv::errors {

class TFrmAguarde;
class TFrmRelacaoErros;

// Runs the check for `formType` with the please-wait window. `options` gives
// the origin, the copy's folder and the rule sets; the progress step and the
// showing of the list are this routine's. `waitWindow` points at the window
// while it lives (null again on return).
check::RunResult runWithWaitWindow(QWidget* parent, QPointer<TFrmAguarde>& waitWindow, TFrmRelacaoErros& errors,
                                   std::string_view formType, const check::FieldReader& reader,
                                   check::RunOptions options);

// Tells what went wrong in a run, after its list: a rule set that could not
// run, then a printable copy that could not be saved. Returns true when every
// rule set ran (a copy that was not saved leaves the run whole).
bool tellRunFailures(store::Prompter& prompter, const std::string& caption, const check::RunResult& run);

} // namespace orv::errors
