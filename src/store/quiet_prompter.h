// The Prompter for runs without a user (the command-line tool, the
// installer's trial opening): nothing is shown, every question gets the
// answer that changes nothing (Cancel, else No, where offered; otherwise its
// default), and the texts are kept so the caller can print them.
#pragma once

#include "store/prompter.h"

#include <string>
#include <vector>

namespace orv::store {

class QuietPrompter : public Prompter {
public:
    std::vector<std::string> messages;
    PromptButton ask(const Prompt& prompt) override
    {
        messages.push_back(prompt.text);
        for (const PromptButton safe : {PromptButton::Cancel, PromptButton::No})
            for (const PromptButton offered : prompt.buttons)
                if (offered == safe)
                    return safe;
        return prompt.defaultButton;
    }
};

} // namespace orv::store
