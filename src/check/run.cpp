#include "check/run.h"

namespace orv::check {

RunResult runCheck(std::string_view tipoForm, const FieldReader& reader, ErrorList& list, const RunOptions& options)
{
    RunResult out;
    list.clear();
    const RunHooks hooks{options.step, options.copyFolder};
    // Runs one set; false when the run must stop on a fault.
    auto one = [&](const RuleSet& set, bool& passed) {
        const SetResult r = runRuleSet(set, reader, list, hooks);
        passed = r.passed;
        if (!r.passed)
            out.clean = false;
        if (!r.fault) {
            out.fault = r.fault;
            return false;
        }
        if (!r.passed && options.showList)
            options.showList();
        return true;
    };

    const RuleSets& given = options.sets;
    bool passed = true;
    if (tipoForm == "S") {
        one(given.s ? *given.s : criticaS(), passed);
    } else if (tipoForm == "D") {
        one(given.d ? *given.d : criticaD(), passed);
    } else {
        if (!one(given.h1 ? *given.h1 : criticaH1(), passed))
            return out;
        // From the wizard the second half runs only after a clean first half.
        if (options.origin == Origin::MainWindow || passed)
            one(given.h2 ? *given.h2 : criticaH2(), passed);
    }
    return out;
}

} // namespace orv::check
