#pragma once
// A person's avatar with the name under it (39 wide; 39 high without the
// name, 54 with it). A tap on the avatar goes to the delegate.
#include "contacts/JXPersonHeaderImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class JXPersonHeaderView;

class JXPersonHeaderViewDelegate {
 public:
  virtual ~JXPersonHeaderViewDelegate() = default;
  virtual void personHeaderClickedPerson(JXPersonHeaderView& /*view*/,
                                         const std::shared_ptr<PersonSimpleDataModel>& /*person*/) {}
};

class JXPersonHeaderView : public platform::ui::View {
 public:
  static std::shared_ptr<JXPersonHeaderView> initWithFrame(const platform::ui::Rect& frame);
  JXPersonHeaderView();

  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  // Shows the person's avatar and name (nullptr: the placeholder, the name kept).
  void setPerson(std::shared_ptr<PersonSimpleDataModel> person);
  const std::shared_ptr<JXPersonHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<platform::ui::Label>& personNameLabel() const { return personNameLabel_; }
  std::shared_ptr<JXPersonHeaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXPersonHeaderViewDelegate> d) { delegate_ = std::move(d); }
  // Whoever handles a long press on the avatar (the chat screen); kept weakly.
  void setLongPressdelegate(std::weak_ptr<void> d) { longPressDelegate_ = std::move(d); }
  std::shared_ptr<void> longPressdelegate() const { return longPressDelegate_.lock(); }

  void layoutSubviews() override;

 protected:
  // What initWithFrame does, for tiles made from this view (owned already).
  void setUpWithFrame(const platform::ui::Rect& frame);

 private:
  void tapped();
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::shared_ptr<JXPersonHeaderImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> personNameLabel_;
  std::weak_ptr<JXPersonHeaderViewDelegate> delegate_;
  std::weak_ptr<void> longPressDelegate_;
};
