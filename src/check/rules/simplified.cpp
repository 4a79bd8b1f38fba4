// Rule set CriticaS. (Rows being transcribed.)
#include "check/rule.h"

namespace orv::check {

const RuleSet& criticaS()
{
    static const RuleSet set{"CriticaS", {}, {}, {}};
    return set;
}

} // namespace orv::check
