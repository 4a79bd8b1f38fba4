// Hospital form, half 2. (Rows are being transcribed.)
#include "check/rule.h"

namespace orv::check {

const RuleSet& criticaH2()
{
    static const RuleSet set{"CriticaH2", {}, {}, {}};
    return set;
}

} // namespace orv::check
