#pragma once
// The foot of a status row: forward, comment and like buttons sharing the
// width, with counts that follow the status by observation. A status that
// is failed or sending has its buttons off; a group or private status has
// no forward button.
#include "feed/layout/QZLayouterView.h"
#include "platform/core/KeyValueObservable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class QZLayouterFooterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZLayouterFooterView> init() { return make<QZLayouterFooterView>(); }
  ~QZLayouterFooterView() override;
  void updateContent() override;
  void layoutSubviews() override;

  const std::shared_ptr<QZStatus>& status() const { return status_; }
  // Swaps the observed status; the same status again does nothing.
  void setStatus(const std::shared_ptr<QZStatus>& status);

  void forwardBtnTapped();
  void commentBtnTapped();
  void likeBtnTapped() {}
  std::shared_ptr<platform::ui::Button> buttonWithImageName(const std::string& name);
  // Up to 9999 as the number, then "9999+".
  static std::string adjustedCount(int count);

  const std::shared_ptr<platform::ui::Button>& forwardBtn() const { return forwardBtn_; }
  const std::shared_ptr<platform::ui::Button>& commentBtn() const { return commentBtn_; }
  const std::shared_ptr<platform::ui::Button>& likeBtn() const { return likeBtn_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& btns() const { return btns_; }

  static constexpr const char* kCommentTitle = "回复";
  static constexpr const char* kForwardTitle = "转发";
  static constexpr const char* kLikeTitle = "赞";

 protected:
  void setupView() override;

 private:
  void observeValueForKeyPath(const std::string& keyPath);
  bool isBusy() const;
  std::shared_ptr<platform::ui::Button> forwardBtn_, commentBtn_, likeBtn_;
  std::shared_ptr<platform::ui::ImageView> separatorImageView_;
  std::vector<std::shared_ptr<platform::ui::Button>> btns_;
  std::shared_ptr<QZStatus> status_;
  std::vector<platform::KeyValueObservation> observations_;
};

// A footer item of an icon and a short text beside it; no row uses it yet.
class QZFooterItemView : public platform::ui::Button {
 public:
  static std::shared_ptr<QZFooterItemView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<QZFooterItemView> buttonWithImageName(const std::string& name);
  void layoutSubviews() override;
  platform::ui::Size sizeThatFits(platform::ui::Size size) const override;

  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
  std::shared_ptr<platform::ui::Label> label_;
};
