#pragma once
// The progress box of the public-account screens: a dark box with a text,
// over the whole host view so that touches stop there while a request runs.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class PublicAccountHud {
 public:
  // Shows the box on `host` (made on first use) with `text`.
  void show(const std::shared_ptr<platform::ui::View>& host, const std::string& text);
  void hide();
  // The text while the box is shown.
  std::optional<std::string> shownText() const;

 private:
  std::shared_ptr<platform::ui::View> box_;
  std::shared_ptr<platform::ui::Label> label_;
};
