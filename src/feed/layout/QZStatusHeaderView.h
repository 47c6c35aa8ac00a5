#pragma once
// Views that draw a status without a layout tree: a one-line header (name,
// source, time), a small badge of an icon and a text, and a row of
// equal-width action buttons over a gradient. No screen makes them yet.
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class QZStatus;

class QZStatusHeaderView : public platform::ui::View {
 public:
  static std::shared_ptr<QZStatusHeaderView> initWithFrame(const platform::ui::Rect& frame);
  void updateWithStatus(const std::shared_ptr<QZStatus>& status);
  void layoutSubviews() override;
  static double optimalStatusHeaderHeight() { return 20; }

  const std::shared_ptr<platform::ui::Label>& screenNameLabel() const { return screenNameLabel_; }
  const std::shared_ptr<platform::ui::Label>& sourceLabel() const { return sourceLabel_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> screenNameLabel_, sourceLabel_, timeLabel_;
};

class QZHeaderViewIndicatorView : public platform::ui::View {
 public:
  static std::shared_ptr<QZHeaderViewIndicatorView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<QZHeaderViewIndicatorView> initWithTextImageName(const std::string& text,
                                                                          const std::string& imageName);
  // Made with the text and image, sized to fit.
  static std::shared_ptr<QZHeaderViewIndicatorView> indicatorWithTextImageName(const std::string& text,
                                                                               const std::string& imageName);
  platform::ui::Size sizeThatFits(platform::ui::Size size) const override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ImageView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }

 private:
  std::shared_ptr<platform::ui::ImageView> backgroundView_, imageView_;
  std::shared_ptr<platform::ui::Label> textLabel_;
};

class QZStatusActionToolbar : public platform::ui::View {
 public:
  static std::shared_ptr<QZStatusActionToolbar> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<platform::ui::Button> toolbarItemWithImageNameHighlightedImageName(
      const std::string& imageName, const std::string& highlightedImageName);
  const std::vector<std::shared_ptr<platform::ui::Button>>& barItems() const { return barItems_; }
  void setBarItems(const std::vector<std::shared_ptr<platform::ui::Button>>& items);
  // Both leave an index outside the items alone.
  void toolbarItemEnabledAtIndex(bool enabled, std::size_t index);
  void toolbarItemHiddenAtIndex(bool hidden, std::size_t index);
  void layoutSubviews() override;
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

 private:
  std::vector<std::shared_ptr<platform::ui::Button>> barItems_;
};

// A linear gradient from the start colour (RGBA components) at the start
// point to the end colour at the end point, not extended past either.
void drawLinearGradient(platform::ui::GraphicsContext& g, platform::ui::Point start, const double startColor[4],
                        platform::ui::Point end, const double endColor[4]);
