// A check run as the program starts it: from the main window's validation
// button or from the diskette wizard. Chooses the rule set(s) by form type,
// clears the list first and reports progress and "show the list" through
// callbacks, so that the GUI and `orv critica` share it.
#pragma once

#include "check/engine.h"

#include <functional>
#include <string>
#include <string_view>

namespace orv::check {

enum class Origin {
    MainWindow, // "S", "D", else both hospital halves in any case
    Wizard      // as above, but the second hospital half only when the first added nothing
};

// The rule sets a run chooses from; the four of the program unless a caller
// (a test) gives others.
struct RuleSets {
    const RuleSet* s = nullptr;
    const RuleSet* d = nullptr;
    const RuleSet* h1 = nullptr;
    const RuleSet* h2 = nullptr;
};

struct RunOptions {
    Origin origin = Origin::MainWindow;
    std::function<void()> step;     // one progress step per rule
    std::function<void()> showList; // after each rule set that returned false
    std::string copyFolder;         // where LISTAGEM.CDS is rebuilt ("" : not written)
    RuleSets sets;                  // null members: the program's own sets
};

struct RunResult {
    bool clean = true;  // no rule set added a message
    std::string fault;  // non-empty: the run could not be completed
};

// The total number of progress steps the bar is scaled to.
inline constexpr int progressMaximum = 270;

RunResult runCheck(std::string_view tipoForm, const FieldReader& reader, ErrorList& list,
                   const RunOptions& options = {});

} // namespace orv::check
