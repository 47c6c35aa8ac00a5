/*
 * Declares the menu cell and the delegate that hears its two buttons. Cells come from the factory,
 * which also wires the buttons, and taps reach the delegate through a weak reference.
 */
#pragma once
// The inline menu row under a downloaded document: "查看" and "删除".
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// Declared ahead because the delegate's methods name the cell before its definition.
class QZAttachmentMenuCell;

class QZAttachmentMenuCellDelegate {
 public:
  virtual ~QZAttachmentMenuCellDelegate() = default;
  // Both methods have empty bodies, so a delegate overrides just the one it needs.
  virtual void viewButtonClickedInAttachmentMenuCell(QZAttachmentMenuCell&) {}
  virtual void deleteButtonClickedInAttachmentMenuCell(QZAttachmentMenuCell&) {}
};

class QZAttachmentMenuCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kViewTitle = "查看";
  static constexpr const char* kDeleteTitle = "删除";

  QZAttachmentMenuCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<QZAttachmentMenuCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);

  // Null when no delegate was set or it has been destroyed, so test the result.
  std::shared_ptr<QZAttachmentMenuCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZAttachmentMenuCellDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<platform::ui::Button>& viewButton() const { return viewButton_; }
  const std::shared_ptr<platform::ui::Button>& deleteButton() const { return deleteButton_; }

  // `sender` is recoloured, so pass the button that was pressed.
  void view(platform::ui::Control& sender);
  void del(platform::ui::Control& sender);
  void highlightedColor(platform::ui::Control& sender);
  void normalColor(platform::ui::Control& sender);
  void layoutSubviews() override;

 private:
  // Runs once per cell; a second call would add two more buttons and parts.
  void setupMenuCell();
  std::shared_ptr<platform::ui::Button> buttonWithFrameImageNameTitleSelector(
      const platform::ui::Rect& frame, const std::string& imageName, const std::string& title,
      void (QZAttachmentMenuCell::*selector)(platform::ui::Control&));

  std::weak_ptr<QZAttachmentMenuCellDelegate> delegate_;
  std::shared_ptr<platform::ui::Button> viewButton_, deleteButton_;
  struct Parts {
    std::shared_ptr<platform::ui::Button> button;
    std::shared_ptr<platform::ui::View> image, label;
  };
  // In order from the left: layout multiplies the index by half the width.
  std::vector<Parts> buttonParts_;
};
