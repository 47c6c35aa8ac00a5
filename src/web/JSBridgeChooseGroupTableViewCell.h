/*
 * Declares a table cell and the delegate it reports to. A cell is set up either by
 * initWithStyleReuseIdentifier or, from a layout file, by awakeFromNib; both lead to build(), and
 * the subview pointers are null until it has run. Model, label texts, check state and delegate are
 * then set separately, as none of these updates another.
 */
#pragma once
// A department row of the chooser's web modes, 65 points high: a check mark,
// the name, the head count, an arrow at the right whose button opens the
// department's children, and a grey line at the bottom.
#include "dazarur_common/Classes/Views/JXSelectStateView.h"
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class JSBridgeChooseGroupTableViewCell;

class JSBridgeChooseGroupTableViewCellDelegate {
 public:
  virtual ~JSBridgeChooseGroupTableViewCellDelegate() = default;
  // The empty body lets a receiver that has no use for the tap leave this out.
  virtual void childGroupButtonClickedMessage(JSBridgeChooseGroupTableViewCell& /*cell*/) {}
};

class JSBridgeChooseGroupTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "JSBridgeChooseGroupTableViewCell";
  static constexpr const char* kArrowImage = "JSBridgeAction";
  // layoutSubviews places the parts by this value and not by the cell's real height, so the
  // table's row height has to match it.
  static constexpr double kHeight = 65;

  using TableViewCell::TableViewCell;
  static std::shared_ptr<JSBridgeChooseGroupTableViewCell> initWithStyleReuseIdentifier(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  bool checked() const { return checked_; }
  // Goes through setCheckedAnimated so that the flag and the check mark change together.
  void setChecked(bool checked) { setCheckedAnimated(checked, false); }
  void setCheckedAnimated(bool checked, bool animated);
  const std::shared_ptr<JXOrgChildrenDataModel>& model() const { return model_; }
  // Only stores the record; the labels keep their texts until these are set through the label
  // accessors.
  void setModel(std::shared_ptr<JXOrgChildrenDataModel> model) { model_ = std::move(model); }
  std::shared_ptr<JSBridgeChooseGroupTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JSBridgeChooseGroupTableViewCellDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<platform::ui::Label>& groupLabelOne() const { return groupLabelOne_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::ui::Button>& childButton() const { return childButton_; }
  // A second name for the button that childButton() returns.
  const std::shared_ptr<platform::ui::Button>& childGroupButton() const { return childButton_; }
  const std::shared_ptr<platform::ui::ImageView>& actionImageView() const { return arrow_; }
  const std::shared_ptr<platform::ui::View>& bottomLineView() const { return bottomLine_; }
  // Built from a layout file: the same subviews.
  void awakeFromNib() { if (!groupLabelOne_) build(); }
  const std::shared_ptr<JXSelectStateView>& selectStateView() const { return selectStateView_; }

  void layoutSubviews() override;

 private:
  // Meant to run once per cell: a second run would add another set of subviews over the first,
  // which the groupLabelOne_ test in awakeFromNib prevents on that path.
  void build();
  bool checked_ = false;
  std::shared_ptr<JXOrgChildrenDataModel> model_;
  // Weak, so the cell does not keep its delegate alive; once that is gone, delegate() gives null
  // and taps are ignored.
  std::weak_ptr<JSBridgeChooseGroupTableViewCellDelegate> delegate_;
  std::shared_ptr<JXSelectStateView> selectStateView_;
  std::shared_ptr<platform::ui::Label> groupLabelOne_, countLabel_;
  std::shared_ptr<platform::ui::ImageView> arrow_;
  std::shared_ptr<platform::ui::Button> childButton_;
  std::shared_ptr<platform::ui::View> bottomLine_;
};
