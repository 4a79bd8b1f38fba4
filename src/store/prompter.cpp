/*
 * Each helper builds a Prompt and hands it to the virtual ask(), so a derived Prompter has to
 * implement only that one method.
 */
#include "store/prompter.h"

#include <utility>

namespace orv::store {

bool Prompter::askYesNo(std::optional<std::string> caption, std::string text, PromptButton defaultButton,
                        PromptIcon icon)
{
    Prompt p{std::move(caption), std::move(text), icon, {PromptButton::Yes, PromptButton::No}, defaultButton};
    // Any answer but Yes counts as no; closing this box gives No, as it offers no Cancel, even
    // with Yes as default.
    return ask(p) == PromptButton::Yes;
}

void Prompter::inform(std::optional<std::string> caption, std::string text)
{
    ask(Prompt{std::move(caption), std::move(text), PromptIcon::Information, {PromptButton::Ok}, PromptButton::Ok});
}

void Prompter::warn(std::optional<std::string> caption, std::string text)
{
    ask(Prompt{std::move(caption), std::move(text), PromptIcon::Warning, {PromptButton::Ok}, PromptButton::Ok});
}

void Prompter::error(std::optional<std::string> caption, std::string text)
{
    ask(Prompt{std::move(caption), std::move(text), PromptIcon::Error, {PromptButton::Ok}, PromptButton::Ok});
}

} // namespace orv::store
