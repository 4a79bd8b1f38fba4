#include "check/run.h"

#include "check/printable_copy.h"

namespace orv::check {

RunResult runCheck(std::string_view formType, const FieldReader& reader, ErrorList& list, const RunOptions& options)
{
    RunResult out;
    list.clear();
    // The copy is written once, after the last set: a disk that refuses it
    // must cost neither the list nor the hospital form's second half.
    const RunHooks hooks{options.step, {}};
    bool anyRan = false;
    auto one = [&](const RuleSet& set) {
        const SetResult r = runRuleSet(set, reader, list, hooks);
        if (!r.gated)
            anyRan = true;
        if (!r.passed)
            out.clean = false;
        if (!r.status && out.status)
            out.status = r.status;
        if (!r.passed && r.status && options.showList)
            options.showList();
        return r.passed;
    };

    const RuleSets& given = options.sets;
    if (formType == "S") {
        one(given.s ? *given.s : criticaS());
    } else if (formType == "D") {
        one(given.d ? *given.d : criticaD());
    } else {
        const bool firstPassed = one(given.h1 ? *given.h1 : criticaH1());
        // From the wizard the second half runs only after a clean first half.
        if (options.origin == Origin::MainWindow || firstPassed)
            one(given.h2 ? *given.h2 : criticaH2());
    }

    out.gated = !anyRan;
    if (anyRan) {
        out.copy = list.items();
        if (!options.copyFolder.empty()) {
            out.copyStatus = writePrintableCopy(options.copyFolder, out.copy);
        }
    }
    return out;
}

} // namespace orv::check
