/*
 * Declares a row whose values live twice, in a plain field for the getters and in a subview for
 * drawing, with the setters keeping the two in step. Create it through the static factory and fill
 * it with the setters; the layout override then places the subviews.
 */
#pragma once
// A message-list row: icon, title, date, one line of content, a red count
// badge and an orange "new" mark.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZBadgeIndicatorView;

class QZMessageViewCell : public platform::ui::TableViewCell {
 public:
  // Leaves the subview pointers null, and the setters dereference them without a check, so cells
  // are to be made with the factory below, which also runs setupCell.
  QZMessageViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
      : TableViewCell(style, std::move(reuseIdentifier)) {}
  static std::shared_ptr<QZMessageViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::string& content() const { return content_; }
  void setContent(const std::string& content);
  const std::string& date() const { return date_; }
  void setDate(const std::string& date);
  const std::shared_ptr<platform::ui::Image>& image() const { return image_; }
  void setImage(const std::shared_ptr<platform::ui::Image>& image);
  int badgeValue() const { return badgeValue_; }
  // The number is stored as given; whether a badge shows is asked of the indicator view, not
  // decided from the number here.
  void setBadgeValue(int value);
  bool isShowbadgeTips() const { return showbadgeTips_; }
  // Independent of the badge value, so both marks can show at once near the same corner of the
  // icon.
  void setShowbadgeTips(bool show);

  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<QZBadgeIndicatorView>& bageImageView() const { return bageImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& tipBadgeView() const { return tipBadgeView_; }

  void layoutSubviews() override;
  void layoutBadgeIndicatorView();
  void setSelectedAnimated(bool selected, bool animated) override;

 private:
  void setupCell();
  std::string title_, content_, date_;
  // Kept so that setImage can skip assigning the object that is already shown.
  std::shared_ptr<platform::ui::Image> image_;
  int badgeValue_ = 0;
  bool showbadgeTips_ = false;
  std::shared_ptr<platform::ui::ImageView> iconImageView_, tipBadgeView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, contentLabel_, dateLabel_;
  std::shared_ptr<QZBadgeIndicatorView> bageImageView_;
};
