// The commands ask nothing; should anything ask while the tables are
// opened, the answer is the one that changes nothing.
#pragma once

#include "store/prompter.h"

namespace orv::cli {

class SilentPrompter : public Prompter {
public:
    PromptButton ask(const Prompt& prompt) override
    {
        for (const PromptButton b : {PromptButton::Cancel, PromptButton::No})
            for (const PromptButton offered : prompt.buttons)
                if (offered == b)
                    return b;
        return prompt.defaultButton;
    }
};

} // namespace orv::cli
