#pragma once
// The base of every tile cell: a reuse identifier and a content view that
// always fills the cell. Subclasses are made with `make<T>`, which runs
// their set-up once the cell is owned.
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZTileViewCell : public platform::ui::View {
 public:
  static std::shared_ptr<QZTileViewCell> initWithIdentifier(const std::string& identifier) {
    return make<QZTileViewCell>(identifier);
  }
  template <class T>
  static std::shared_ptr<T> make(const std::string& identifier) {
    auto cell = std::make_shared<T>();
    static_cast<QZTileViewCell*>(cell.get())->setUpWithIdentifier(identifier);
    return cell;
  }

  const std::string& identifier() const { return identifier_; }
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<void>& userInfo() const { return userInfo_; }
  void setUserInfo(std::shared_ptr<void> info) { userInfo_ = std::move(info); }

  void layoutSubviews() override;
  // Called just before a stored cell is handed out again.
  virtual void prepareForReuse() {}
  // Called when the cell is hidden because it left the visible area.
  virtual void shouldCacheCell() {}

 protected:
  // Subclasses call the base first.
  virtual void setUpWithIdentifier(const std::string& identifier);

 private:
  std::string identifier_;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<void> userInfo_;
};
