#pragma once
// The feed's vote title: a user name shown as a link, a colon, then the text.
#include "dazarur_common/Classes/Views/DSURLView.h"

class QZUsersURLView : public DSURLView {
 public:
  static std::shared_ptr<QZUsersURLView> initWithFontSizeWidthDelegate(float fontSize, float width,
                                                                       std::weak_ptr<DSURLViewDelegate> delegate);
  // The user id is not shown.
  void layoutUsersUrlViewWithUserNameUserId(const std::string& text, const std::optional<std::string>& userName,
                                            const std::string& userId);
};
