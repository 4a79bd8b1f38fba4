// A Prompter for tests: answers from a script, in order, and records every
// box it was shown so that tests can assert the exact texts and captions.
#pragma once

#include "store/prompter.h"

#include <deque>
#include <vector>

namespace orv::test {

class ScriptedPrompter : public Prompter {
public:
    // Answers given in order; when the script runs out, the default button.
    std::deque<PromptButton> answers;
    std::vector<Prompt> shown;

    PromptButton ask(const Prompt& prompt) override
    {
        shown.push_back(prompt);
        if (answers.empty())
            return prompt.defaultButton;
        PromptButton b = answers.front();
        answers.pop_front();
        return b;
    }

    void answer(PromptButton b) { answers.push_back(b); }
    const Prompt* last() const { return shown.empty() ? nullptr : &shown.back(); }
    void clear()
    {
        shown.clear();
        answers.clear();
    }
};

} // namespace orv::test
