// A Prompter for runs without a user (the command-line tool): nothing is
// shown, every question gets its default answer, and messages are kept so
// the caller can print them.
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
        return prompt.defaultButton;
    }
};

} // namespace orv::store
