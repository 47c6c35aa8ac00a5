/*
 * Declares a reusable table row and the delegate that hears its button taps. The row is created
 * through the static factory, then given a contact, and it passes itself to the delegate so that
 * one delegate can serve many rows.
 */
#pragma once
// One row of the person detail: a label, a value and the buttons its kind
// allows (message and call for a mobile, call for a landline, mail for an
// address). Taps go to the delegate.
#include "lorvist_common/net/ContactDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// Declared ahead because the delegate's methods take the cell by reference before the class is
// defined.
class QZPersonDetailCell;

// The methods have empty bodies, so an implementer overrides just the taps it handles.
class QZPersonDetailCellDelegate {
 public:
  virtual ~QZPersonDetailCellDelegate() = default;
  virtual void personDetailCellMessageButtonPressed(QZPersonDetailCell&) {}
  virtual void personDetailCellPhoneButtonPressed(QZPersonDetailCell&) {}
  virtual void personDetailCellEmailButtonPressed(QZPersonDetailCell&) {}
};

class QZPersonDetailCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kArrowImage = "profile_edit_arrow.png";

  using TableViewCell::TableViewCell;
  // Use this rather than a constructor: only here does build() run, and setContact() and
  // layoutSubviews() use the subviews it creates.
  static std::shared_ptr<QZPersonDetailCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier);

  std::shared_ptr<QZPersonDetailCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZPersonDetailCellDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<ContactDataModel>& contact() const { return contact_; }
  // Copies the texts into the labels at the time of the call, so call it again after changing the
  // model.
  void setContact(const std::shared_ptr<ContactDataModel>& contact);

  const std::shared_ptr<platform::ui::ImageView>& accessoryImageView() const { return accessoryImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& valueLabel() const { return valueLabel_; }
  const std::shared_ptr<platform::ui::Button>& messageButton() const { return messageButton_; }
  const std::shared_ptr<platform::ui::Button>& phoneButton() const { return phoneButton_; }
  const std::shared_ptr<platform::ui::Button>& emailButton() const { return emailButton_; }

  void layoutSubviews() override;

 private:
  void build();
  // Weak, so a row does not keep its delegate alive.
  std::weak_ptr<QZPersonDetailCellDelegate> delegate_;
  // Shared with the caller and may be null.
  std::shared_ptr<ContactDataModel> contact_;
  std::shared_ptr<platform::ui::ImageView> accessoryImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, valueLabel_;
  std::shared_ptr<platform::ui::Button> messageButton_, phoneButton_, emailButton_;
};
