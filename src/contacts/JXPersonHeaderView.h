#pragma once
// A person's avatar with the name under it (51 x 66 by default; the chat's
// sender is 39 x 54). A tap goes to the delegate, a long press to the
// long-press delegate; neither for an account that is not available.
#include "contacts/JXPersonHeaderImageView.h"
#include "platform/ui/GestureRecognizer.h"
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

class JXPersonHeaderViewLongPressDelegate {
 public:
  virtual ~JXPersonHeaderViewLongPressDelegate() = default;
  virtual void personHeaderLongPressedPerson(JXPersonHeaderView& /*view*/,
                                             const std::shared_ptr<PersonSimpleDataModel>& /*person*/) {}
};

class JXPersonHeaderView : public platform::ui::View {
 public:
  static std::shared_ptr<JXPersonHeaderView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<JXPersonHeaderView> init() { return initWithFrame({0, 0, 51, 66}); }
  // Tag 1: the participant grid's look (black bold name, 4 points lower).
  static constexpr int kGridTag = 1;
  JXPersonHeaderView();

  const std::shared_ptr<PersonSimpleDataModel>& person() const { return person_; }
  // Shows the person's avatar and name (nullptr: the placeholder, the name kept).
  void setPerson(std::shared_ptr<PersonSimpleDataModel> person);
  const std::shared_ptr<JXPersonHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<platform::ui::Label>& personNameLabel() const { return personNameLabel_; }
  std::shared_ptr<JXPersonHeaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXPersonHeaderViewDelegate> d) { delegate_ = std::move(d); }
  // Whoever handles a long press on the avatar (the chat screen); kept weakly.
  // A holder that is not a long-press delegate is kept but never called.
  void setLongPressdelegate(std::weak_ptr<void> d) {
    longPressDelegate_ = std::move(d);
    typedLongPressDelegate_.reset();
  }
  void setLongPressdelegate(std::weak_ptr<JXPersonHeaderViewLongPressDelegate> d) {
    longPressDelegate_ = d;
    typedLongPressDelegate_ = std::move(d);
  }
  std::shared_ptr<void> longPressdelegate() const { return longPressDelegate_.lock(); }
  // What a tap and a long press do.
  void headerClicked();
  void headerLongPressed(platform::ui::GestureRecognizerState state);
  void longPressRecognized(platform::ui::GestureRecognizer& recognizer);

  void layoutSubviews() override;

 protected:
  // What initWithFrame does, for tiles made from this view (owned already).
  void setUpWithFrame(const platform::ui::Rect& frame);

 private:
  // The frame's size at creation, which places the avatar and the name.
  platform::ui::Size madeSize_{51, 66};
  std::shared_ptr<PersonSimpleDataModel> person_;
  std::shared_ptr<JXPersonHeaderImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> personNameLabel_;
  std::weak_ptr<JXPersonHeaderViewDelegate> delegate_;
  std::weak_ptr<void> longPressDelegate_;
  std::weak_ptr<JXPersonHeaderViewLongPressDelegate> typedLongPressDelegate_;
};
