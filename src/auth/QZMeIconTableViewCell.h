/*
 * Declares a row whose views are reached through getters that create them on first use; cells come
 * from the static factory, which also attaches the views to the content view.
 */
#pragma once
// A personal-page row with a large icon, a title, a subtitle and, for an
// administrator, the "管理员" badge right after the title.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZMeIconTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kAdminImage = "college_img_gly";
  static constexpr const char* kAdminText = "管理员";
  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZMeIconTableViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier);

  const std::shared_ptr<platform::ui::ImageView>& imageViewIcon();
  const std::shared_ptr<platform::ui::Label>& labelTitle();
  const std::shared_ptr<platform::ui::Label>& labelSubTitle();
  const std::shared_ptr<platform::ui::ImageView>& imageViewAdmin();
  const std::shared_ptr<platform::ui::Label>& labelAdmin();
  bool bAdmin() const { return bAdmin_; }
  // Set the title's text first: turning the badge on fits the title's width to the text it holds
  // at that moment. A later change of the title needs another call to move the badge.
  void setBAdmin(bool admin);

 private:
  std::shared_ptr<platform::ui::ImageView> imageViewIcon_, imageViewAdmin_;
  std::shared_ptr<platform::ui::Label> labelTitle_, labelSubTitle_, labelAdmin_;
  bool bAdmin_ = false;
};
