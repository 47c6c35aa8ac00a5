#pragma once
// The vote screen, as far as the feed router opens it: from its interface
// file, with the vote it shows.
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZVoteViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZVoteViewController> initWithNibNameBundle(const std::optional<std::string>& nibName);

  const std::optional<std::string>& nibName() const { return nibName_; }
  const std::optional<std::string>& voteId() const { return voteId_; }
  void setVoteId(std::optional<std::string> id) { voteId_ = std::move(id); }

  static constexpr const char* kNibName = "QZVoteViewController";
  static constexpr const char* kTitle = "投票";

 private:
  std::optional<std::string> nibName_, voteId_;
};
