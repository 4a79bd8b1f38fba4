// A Prompter for tests: answers from a script, in order, and records every
// box it was shown so that tests can assert the exact texts and captions.
#pragma once

#include "store/prompter.h"

#include <deque>
#include <vector>

namespace orv::test {

class ScriptedPrompter : public store::Prompter {
public:
    // Answers given in order; when the script runs out, the default button.
    std::deque<store::PromptButton> answers;
    std::vector<store::Prompt> shown;

    store::PromptButton ask(const store::Prompt& prompt) override
    {
        shown.push_back(prompt);
        if (answers.empty())
            return prompt.defaultButton;
        store::PromptButton b = answers.front();
        answers.pop_front();
        return b;
    }

    void answer(store::PromptButton b) { answers.push_back(b); }
    const store::Prompt* last() const { return shown.empty() ? nullptr : &shown.back(); }
    void clear()
    {
        shown.clear();
        answers.clear();
    }
};

} // namespace orv::test
