#pragma once
// A person's avatar: the photo at a size the view asks for, with the marks
// of an unavailable account (an overlay in the middle) and of a person who
// has not activated the messaging service (a badge in the bottom-right
// corner).
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class JXPersonHeaderImageView : public platform::ui::ImageView {
 public:
  // With checkStatus the account-state marks show.
  static std::shared_ptr<JXPersonHeaderImageView> initWithFrameCheckStatus(const platform::ui::Rect& frame,
                                                                           bool checkStatus);
  static std::shared_ptr<JXPersonHeaderImageView> initWithFrame(const platform::ui::Rect& frame) {
    return initWithFrameCheckStatus(frame, true);
  }
  // 35 × 35 with the marks.
  static std::shared_ptr<JXPersonHeaderImageView> init() { return initWithFrame({0, 0, 35, 35}); }

  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  // Keeps the person and loads its photo (the placeholder without one).
  void setPerson(std::shared_ptr<PersonSimpleDataModel> person);
  bool bSouldCompress() const { return bSouldCompress_; }
  // YES: the small avatar size on the next load instead of the thumbnail size.
  void setBSouldCompress(bool compress) { bSouldCompress_ = compress; }
  bool checkStatus() const { return checkStatus_; }

  const std::shared_ptr<platform::ui::ImageView>& accountAvailableImageView() const { return accountAvailableImageView_; }
  // nullptr without checkStatus.
  const std::shared_ptr<platform::ui::ImageView>& jxAvailableImageView() const { return jxAvailableImageView_; }

  // The address loaded for a person: none without a photo, a public
  // account's unchanged, anyone else's with the size parameter "spec=180".
  static std::optional<std::string> avatarURLForPerson(const PersonSimpleDataModel& person);

  void layoutSubviews() override;

 private:
  void setUp(bool checkStatus);
  void layoutPerson();

  bool bSouldCompress_ = false;
  bool checkStatus_ = true;
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::shared_ptr<platform::ui::ImageView> accountAvailableImageView_, jxAvailableImageView_;
};
