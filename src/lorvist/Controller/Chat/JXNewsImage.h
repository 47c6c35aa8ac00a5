#pragma once
// The picture of a news or notice article: aspect-filling and clipped,
// loaded from the article's picture name through the image loader; an
// article without a picture clears it.
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/MessageParamDataModel.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class JXNewsImage : public platform::ui::ImageView {
 public:
  static std::shared_ptr<JXNewsImage> init() { return initWithFrame({0, 0, 270, 130}); }
  static std::shared_ptr<JXNewsImage> initWithFrame(const platform::ui::Rect& frame);
  JXNewsImage();

  const std::shared_ptr<MessageNewsEachDataModel>& imagev() const { return imagev_; }
  void setImagev(std::shared_ptr<MessageNewsEachDataModel> article);
  const std::shared_ptr<MessageParamDataModel>& imagev1() const { return imagev1_; }
  void setImagev1(std::shared_ptr<MessageParamDataModel> param);
  // The address last asked of the loader (nullopt: cleared).
  const std::optional<std::string>& requestedUrl() const { return requestedUrl_; }

 private:
  void layout();
  void layout1();
  void load(const std::optional<std::string>& url);

  std::shared_ptr<MessageNewsEachDataModel> imagev_;
  std::shared_ptr<MessageParamDataModel> imagev1_;
  std::optional<std::string> requestedUrl_;
};
