// Rule set CriticaD. (Rows being transcribed.)
#include "check/rule.h"

namespace orv::check {

const RuleSet& criticaD()
{
    static const RuleSet set{"CriticaD", {}, {}, {}};
    return set;
}

} // namespace orv::check
