#pragma once
// The paged plus board: one button per entry (picture over title), four
// to a page across the board's width; a tap runs the entry's block. An
// entry whose "new" mark is not hidden shows a red dot at its corner.
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
}

class QZChatInputBoardModal {
 public:
  static std::shared_ptr<QZChatInputBoardModal> init() { return std::make_shared<QZChatInputBoardModal>(); }

  std::string strTitle;
  std::shared_ptr<platform::ui::Image> image;
  std::function<void()> block;
  bool bShouldHideNewFlag = true;
};

class QZChatInputBoardView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr int kPerPage = 4;
  static constexpr double kButtonSide = 59;
  // Buttons carry tags from kFirstTag in entry order; their dots kDotTag.
  static constexpr int kFirstTag = 100;
  static constexpr int kDotTag = 99;

  static std::shared_ptr<QZChatInputBoardView> initWithFrameModals(
      const platform::ui::Rect& frame, std::vector<std::shared_ptr<QZChatInputBoardModal>> modals);

  const std::vector<std::shared_ptr<QZChatInputBoardModal>>& modals() const { return modals_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }
  int numberOfPages() const;
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::ui::PageControl>& pageControl() const { return pageControl_; }
  // Runs the block of the entry at `index`; false past the end or without one.
  bool tapEntryAtIndex(size_t index);

  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  void build();
  std::vector<std::shared_ptr<QZChatInputBoardModal>> modals_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
};
