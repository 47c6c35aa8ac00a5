#pragma once
// The table row that shows a spinner and a text while a list loads more;
// spinner and text are centred together while it spins.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZLoadingCell;

// The content of the row, laid out for the spinner's state.
class QZLoadingContentImplView : public platform::ui::View {
 public:
  static std::shared_ptr<QZLoadingContentImplView> initWithFrameCell(const platform::ui::Rect& frame,
                                                                     const std::shared_ptr<QZLoadingCell>& cell);
  std::shared_ptr<QZLoadingCell> cell() const { return cell_.lock(); }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  void layoutSubviews() override;

 private:
  std::weak_ptr<QZLoadingCell> cell_;
  std::shared_ptr<platform::ui::Label> textLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
};

class QZLoadingCell : public platform::ui::TableViewCell {
 public:
  static std::shared_ptr<QZLoadingCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);
  QZLoadingCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
      : TableViewCell(style, std::move(reuseIdentifier)) {}

  // Starts or stops the spinner; only a change realigns the text.
  void toggleActivityAnimation(bool animate);
  void setLoadingText(const std::string& text);
  const std::shared_ptr<QZLoadingContentImplView>& loadingContentImplView() const { return loadingContentImplView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<QZLoadingContentImplView> loadingContentImplView_;
};
