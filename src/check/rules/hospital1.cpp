// Hospital form, half 1. (Rows are being transcribed.)
#include "check/rule.h"

namespace orv::check {

const RuleSet& criticaH1()
{
    static const RuleSet set{"CriticaH1", {}, {}, {}};
    return set;
}

} // namespace orv::check
