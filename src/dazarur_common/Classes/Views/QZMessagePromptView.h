#pragma once
// The base of strips that slide down from the top edge of a view, may slide
// back up by themselves, and carry a user-info dictionary. One prompt per
// tag in a container.
//
// Life: above the edge --0.6 s--> shown --dismiss(true), 0.6 s--> removed;
// the automatic dismissal starts as soon as the slide down ends.
#include "platform/core/Value.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class QZMessagePromptView : public platform::ui::View {
 public:
  static std::shared_ptr<QZMessagePromptView> initWithFrame(const platform::ui::Rect& frame);

  // Shows a new prompt of class T (made with T::initWithFrame and a zero
  // frame, which gives it its own size).
  template <class T = QZMessagePromptView>
  static void showPromptViewInViewTagUserInfoAutoDismiss(const std::shared_ptr<platform::ui::View>& container,
                                                         int tag, const platform::Value& userInfo, bool autoDismiss) {
    showPromptViewMadeBy([] { return std::static_pointer_cast<QZMessagePromptView>(T::initWithFrame({})); },
                         container, tag, userInfo, autoDismiss);
  }
  void dismiss(bool animated);

  const platform::Value& userInfo() const { return userInfo_; }
  // Subclasses show the dictionary.
  virtual void setUserInfo(const platform::Value& userInfo) { userInfo_ = userInfo; }

  static constexpr double kSlideSeconds = 0.6;

 protected:
  platform::Value userInfo_;

 private:
  static void showPromptViewMadeBy(const std::function<std::shared_ptr<QZMessagePromptView>()>& make,
                                   const std::shared_ptr<platform::ui::View>& container, int tag,
                                   const platform::Value& userInfo, bool autoDismiss);
};
