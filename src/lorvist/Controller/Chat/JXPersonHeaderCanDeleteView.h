#pragma once
// A member tile of the settings' grid: the avatar view with a delete badge.
// Type 1 is delete mode: the badge shows and a tap asks for the removal;
// otherwise a tap opens the person (when the person's account is available).
#include "contacts/JXPersonHeaderView.h"
#include "platform/ui/ImageView.h"

#include <memory>

class JXPersonHeaderCanDeleteView;

class JXPersonHeaderCanDeleteViewDelegate {
 public:
  virtual ~JXPersonHeaderCanDeleteViewDelegate() = default;
  virtual void personHeaderDeleteButtonClickedPerson(JXPersonHeaderCanDeleteView& view,
                                                     const std::shared_ptr<PersonSimpleDataModel>& person) = 0;
};

class JXPersonHeaderCanDeleteView : public JXPersonHeaderView, public JXPersonHeaderViewDelegate {
 public:
  static std::shared_ptr<JXPersonHeaderCanDeleteView> initWithFrame(const platform::ui::Rect& frame);

  int type() const { return type_; }
  void setType(int type);
  const std::shared_ptr<platform::ui::ImageView>& deleteView() const { return deleteView_; }
  void setDeleteDelegate(std::weak_ptr<JXPersonHeaderCanDeleteViewDelegate> d) { deleteDelegate_ = std::move(d); }
  // Who hears an ordinary tap (the avatar's own delegate is the tile).
  void setTapDelegate(std::weak_ptr<JXPersonHeaderViewDelegate> d) { tapDelegate_ = std::move(d); }
  void tapHeaderView();

  void personHeaderClickedPerson(JXPersonHeaderView&, const std::shared_ptr<PersonSimpleDataModel>&) override {
    tapHeaderView();
  }

 private:
  int type_ = 0;
  std::shared_ptr<platform::ui::ImageView> deleteView_;
  std::weak_ptr<JXPersonHeaderCanDeleteViewDelegate> deleteDelegate_;
  std::weak_ptr<JXPersonHeaderViewDelegate> tapDelegate_;
};
