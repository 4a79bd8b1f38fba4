// The prompter of unattended runs: it keeps every text and answers so that
// nothing changes.
#include "store/quiet_prompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::store {
namespace {

TEST(QuietPrompter, AnswersWhatChangesNothingAndKeepsTheTexts)
{
    using B = PromptButton;
    struct Case {
        std::vector<B> buttons;
        B defaultButton;
        B expected;
    };
    // Cancel wins wherever it is offered, then No; Ok is the answer only when it is the sole
    // button. The default button is deliberately the confirming one, so following it would fail
    // three of the four rows.
    const Case cases[] = {
        {{B::Yes, B::No}, B::Yes, B::No},
        {{B::Yes, B::No, B::Cancel}, B::Yes, B::Cancel},
        {{B::Ok, B::Cancel}, B::Ok, B::Cancel},
        {{B::Ok}, B::Ok, B::Ok},
    };
    QuietPrompter quiet;
    int n = 0;
    for (const auto& c : cases) {
        Prompt p;
        p.text = "pergunta " + std::to_string(++n);
        p.buttons = c.buttons;
        p.defaultButton = c.defaultButton;
        EXPECT_EQ(quiet.ask(p), c.expected) << p.text;
    }
    // A default of Yes still gives false.
    EXPECT_FALSE(quiet.askYesNo(std::string("CONFIRMAÇÃO"), "Confirma?", B::Yes));
    quiet.error(std::nullopt, "VALOR INVÁLIDO !!!");
    // One prompter served all the calls, so texts pile up in call order; the title CONFIRMAÇÃO is
    // not kept.
    EXPECT_EQ(quiet.messages, (std::vector<std::string>{"pergunta 1", "pergunta 2", "pergunta 3", "pergunta 4",
                                                        "Confirma?", "VALOR INVÁLIDO !!!"}));
}

} // namespace
} // namespace orv::store
