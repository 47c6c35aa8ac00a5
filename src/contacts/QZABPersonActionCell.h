/*
 * Declares a table cell that keeps its titles, images, callbacks and buttons in parallel vectors,
 * tied together by index alone. Titles and images can be set in either order, as each setter makes
 * sure enough buttons exist before it fills them.
 */
#pragma once
// The action line under an open mobile line of the colleague card: buttons
// side by side sharing the width, each running its own action.
#include "dazarur_common/Classes/Views/QZTableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZABPersonActionCell : public QZTableViewCell {
 public:
  using Invocation = std::function<void()>;

  using QZTableViewCell::QZTableViewCell;
  static std::shared_ptr<QZABPersonActionCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);

  const std::vector<std::string>& titles() const { return titles_; }
  void setTitles(const std::vector<std::string>& titles);
  void setImages(const std::vector<std::shared_ptr<platform::ui::Image>>& images);
  // Takes over the whole list and touches no button. Callbacks are looked up at tap time, so they
  // can be set before or after the titles and replaced later.
  void setInvocations(std::vector<Invocation> invocations) { invocations_ = std::move(invocations); }
  const std::vector<std::shared_ptr<platform::ui::Button>>& views() const { return views_; }
  platform::ui::Size menuOffset() const { return menuOffset_; }
  void setMenuOffset(platform::ui::Size s) { menuOffset_ = s; }

  void buttonClicked(platform::ui::Control& sender);
  void layoutSubviews() override;

 private:
  void addButtonsUpTo(size_t count);

  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<platform::ui::Image>> images_;
  std::vector<Invocation> invocations_;
  // Position in this vector is a button's identity: it selects the title, the image, the callback
  // and the place in the row, so the order must not change.
  std::vector<std::shared_ptr<platform::ui::Button>> views_;
  std::shared_ptr<platform::ui::View> lines_[3];
  platform::ui::Size menuOffset_;
};
