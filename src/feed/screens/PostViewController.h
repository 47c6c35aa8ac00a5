#pragma once
// The post editor, as far as the feed router opens it: made empty, given
// the draft it edits, titled.
#include "platform/ui/ViewController.h"

#include <memory>

class QZDraft;

class PostViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<PostViewController> init();

  const std::shared_ptr<QZDraft>& draft() const { return draft_; }
  void setDraft(std::shared_ptr<QZDraft> draft) { draft_ = std::move(draft); }

  static constexpr const char* kTitle = "发表";

 private:
  std::shared_ptr<QZDraft> draft_;
};
