// Every question or message to the user goes through a Prompter. Store and
// check code never open a window: they describe the box (caption, icon,
// buttons, default button, text) and get the answer. The GUI shows it as a
// QMessageBox; tests script the answers and read back what was asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv::store {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButton { Ok, Cancel, Yes, No };

struct Prompt {
    // nullopt: the platform's default caption for this kind of box.
    std::optional<std::string> caption;
    std::string text; // UTF-8; "\r\n" or "\n" break lines
    PromptIcon icon = PromptIcon::Information;
    std::vector<PromptButton> buttons{PromptButton::Ok};
    PromptButton defaultButton = PromptButton::Ok;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the box modally and returns the button chosen. Closing the box
    // without a choice answers as Cancel, or No when there is no Cancel.
    virtual PromptButton ask(const Prompt& prompt) = 0;

    // Conveniences over ask().
    bool askYesNo(std::optional<std::string> caption, std::string text, PromptButton defaultButton = PromptButton::Yes,
                  PromptIcon icon = PromptIcon::Question);
    void inform(std::optional<std::string> caption, std::string text);
    void warn(std::optional<std::string> caption, std::string text);
    void error(std::optional<std::string> caption, std::string text);
};

} // namespace orv::store
