#pragma once
// One tab of the profile screen: a count over (or under) the tab's name,
// both centred; the selected tab is tinted.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZProfileTabItem : public platform::ui::View {
 public:
  static constexpr double kGap = 2;
  static std::shared_ptr<QZProfileTabItem> initWithFrame(const platform::ui::Rect& frame);

  void setValue(const std::string& value);
  void setName(const std::string& name);
  const std::string& value() const { return valueLabel_->text(); }
  const std::string& name() const { return nameLabel_->text(); }
  bool selected() const { return selected_; }
  void setSelected(bool selected);
  bool valueAboveName() const { return valueAboveName_; }
  void setValueAboveName(bool above);
  const std::shared_ptr<platform::ui::Label>& valueLabel() const { return valueLabel_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> valueLabel_, nameLabel_;
  bool selected_ = false;
  bool valueAboveName_ = true;
};
