#pragma once
// A line of the colleague card: the subject ("手机:"), the value as a button
// (a tap calls a number) and, on a mobile line, a drop arrow that opens the
// action line beneath; an open line ends in a dashed separator.
#include "dazarur_common/Classes/Views/QZTableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class QZABPersonRecordCell : public QZTableViewCell {
 public:
  static constexpr const char* kDropRightImage = "user_profile_drop_right_narrow_v3.png";
  static constexpr const char* kDropDownImage = "user_profile_drop_down_narrow_v3.png";
  static constexpr const char* kDashedImage = "ab_cell_dashed.png";

  using QZTableViewCell::QZTableViewCell;
  static std::shared_ptr<QZABPersonRecordCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);

  const std::shared_ptr<platform::ui::Label>& subjectLabel() const { return subjectLabel_; }
  const std::shared_ptr<platform::ui::Button>& recordButton() const { return recordButton_; }
  const std::shared_ptr<platform::ui::Button>& indicatorButton() const { return indicatorButton_; }
  const std::shared_ptr<platform::ui::View>& dashedView() const { return dashedView_; }
  const std::shared_ptr<platform::ui::View>& bottomLine() const { return lines_[2]; }
  bool showDashed() const { return showDashed_; }

  void updateValueEnabled(const std::string& subject, const std::string& value, bool enabled);
  void setIndicatorButtonExpand(bool expand);
  void setShowDashed(bool show);
  void layoutRecordButton();
  void layoutSubviews() override;

 private:
  void setUp();

  std::shared_ptr<platform::ui::Label> subjectLabel_;
  std::shared_ptr<platform::ui::Button> recordButton_, indicatorButton_;
  std::shared_ptr<platform::ui::View> dashedView_;
  // Top, left, bottom, right hairlines.
  std::shared_ptr<platform::ui::View> lines_[4];
  bool showDashed_ = false;
};
