#pragma once
// Button factories of the messaging screens. The width rule: 15 points per
// character of the title plus 29, at least 59.
#include "platform/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

namespace UIButton_JX {

using platform::ui::Button;

double widthForTitle(const std::string& title);
std::shared_ptr<Button> buttonWithTitle(const std::optional<std::string>& title);
// Sets the normal title and only the frame's width, by the width rule.
void setTitle(Button& button, const std::optional<std::string>& title);
std::shared_ptr<Button> backButton();
std::shared_ptr<Button> scanButtonWithTitle(const std::optional<std::string>& title);
std::shared_ptr<Button> greenButtonWithTitle(const std::optional<std::string>& title);
std::shared_ptr<Button> redButtonWithTitle(const std::optional<std::string>& title);
std::shared_ptr<Button> whiteButtonWithTitle(const std::optional<std::string>& title);

}  // namespace UIButton_JX
