#pragma once
// A ready backdrop for sign-in pages: a textured background, the logo a
// little right of the centre, an optional header at the top and a content
// area from under the logo to the bottom.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class QZAuthTemplateView : public platform::ui::View {
 public:
  static std::shared_ptr<QZAuthTemplateView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<platform::ui::View>& headerView() const { return headerView_; }
  void setHeaderView(std::shared_ptr<platform::ui::View> header);
  const std::shared_ptr<platform::ui::ImageView>& logoView() const { return logoView_; }
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  double offsetYOfLogoView() const { return offsetYOfLogoView_; }
  void setOffsetYOfLogoView(double y);
  double offsetYOfContentView() const { return offsetYOfContentView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> headerView_;
  std::shared_ptr<platform::ui::ImageView> logoView_;
  std::shared_ptr<platform::ui::View> contentView_;
  double offsetYOfLogoView_ = 60.0;
  double offsetYOfContentView_ = 0;
};
