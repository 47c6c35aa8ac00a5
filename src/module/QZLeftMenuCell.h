#pragma once
// One row of the left menu's grid: up to three stacked buttons, placed
// left, middle and right.
#include "module/QZLeftMenuButton.h"
#include "module/QZLeftMenuButtonModel.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <vector>

class QZLeftMenuCell;

class QZLeftMenuCellDelegate {
 public:
  virtual ~QZLeftMenuCellDelegate() = default;
  // A tap on the button at `index` within the row.
  virtual void leftMenuCellSenderAtIndex(QZLeftMenuCell& /*cell*/, platform::ui::Button& /*sender*/,
                                         unsigned /*index*/) {}
};

class QZLeftMenuCell : public platform::ui::TableViewCell {
 public:
  static constexpr unsigned kButtonsPerRow = 3;
  using Models = std::vector<std::shared_ptr<QZLeftMenuButtonModel>>;

  QZLeftMenuCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<QZLeftMenuCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);

  const Models& models() const { return models_; }
  // A different array (not the same one) rebuilds the buttons.
  void setModels(const std::shared_ptr<const Models>& models);
  void setButtonViews();
  void buttonTapped(platform::ui::Control& button);
  void layoutSubviews() override;

  const std::vector<std::shared_ptr<QZLeftMenuButton>>& buttons() const { return buttons_; }
  void setDelegate(std::weak_ptr<QZLeftMenuCellDelegate> d) { delegate_ = std::move(d); }

 private:
  std::vector<std::shared_ptr<QZLeftMenuButton>> buttons_;
  // The array given last, to tell a new one from the same one.
  std::shared_ptr<const Models> given_;
  Models models_;
  std::weak_ptr<QZLeftMenuCellDelegate> delegate_;
};
