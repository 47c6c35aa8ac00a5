#pragma once
// A company row of the company chooser: the name, the company number under
// it, a check mark at the right and a thin line along the bottom. Blue
// while touched.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZCrookTitleSelectCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZCrookTitleSelectCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                              const std::string& reuseIdentifier);
  void setIsSelected(bool selected);
  bool isCheckSelected() const { return checked_; }
  void hideCrookView(bool hide);
  void setTitle(const std::string& title);
  void setHighlightedAnimated(bool highlighted, bool animated) override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& companyIdLabel() const { return companyIdLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& crookView() const { return crookView_; }

 private:
  void build();
  std::shared_ptr<platform::ui::Label> titleLabel_, companyIdLabel_;
  std::shared_ptr<platform::ui::ImageView> crookView_;
  std::shared_ptr<platform::ui::View> externView_;
  bool checked_ = false;
};

// A second company row that no screen uses: a selection mark and the name in blue.
class JXSelectStateView;
class JXCompanyCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<JXCompanyCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);
  bool checked() const { return checked_; }
  void setChecked(bool checked) { setCheckedAnimated(checked, false); }
  void setCheckedAnimated(bool checked, bool animated);
  const std::string& companyName() const { return companyName_; }
  void setCompanyName(const std::string& name);
  void layoutSubviews() override;

 private:
  std::shared_ptr<JXSelectStateView> stateView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::string companyName_;
  bool checked_ = false;
};
