#pragma once
// The draft list, as far as the feed router opens it.
#include "platform/ui/ViewController.h"

#include <memory>

class DraftViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<DraftViewController> init();

  static constexpr const char* kTitle = "草稿箱";
};
