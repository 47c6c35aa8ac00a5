#pragma once
// The member grid of the conversation settings: one tile per member (48 ×
// 64, rows 77 apart) and, for the creator of a multi-person group, the
// button that switches delete mode. Outside delete mode a tile opens the
// person; in it a tile asks the delegate to remove that member.
#include "lorvist/Controller/Chat/JXPersonHeaderCanDeleteView.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>

class JXGroupParticipantsViewDelegate {
 public:
  virtual ~JXGroupParticipantsViewDelegate() = default;
  virtual void groupParticipantsViewAddPerson() = 0;
  virtual void groupParticipantsViewDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) = 0;
};

class JXGroupParticipantsView : public platform::ui::View,
                                public JXPersonHeaderCanDeleteViewDelegate,
                                public JXPersonHeaderViewDelegate {
 public:
  static std::shared_ptr<JXGroupParticipantsView> initWithGroup(std::shared_ptr<GroupDataModel> group);

  void setDelegate(std::weak_ptr<JXGroupParticipantsViewDelegate> d) { delegate_ = std::move(d); }
  void setController(std::weak_ptr<platform::ui::ViewController> c) { controller_ = std::move(c); }
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  bool deleteButtonHidden() const { return deleteButtonHidden_; }
  const std::shared_ptr<platform::ui::Button>& deleteButton() const { return deleteButton_; }

  void layoutParticipantsView();
  void deletePerson();
  void addPerson();
  void personHeaderDeleteButtonClickedPerson(JXPersonHeaderCanDeleteView& view,
                                             const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void personHeaderClickedPerson(JXPersonHeaderView& view, const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void layoutSubviews() override;

 private:
  std::weak_ptr<JXGroupParticipantsViewDelegate> delegate_;
  std::weak_ptr<platform::ui::ViewController> controller_;
  std::shared_ptr<GroupDataModel> group_;
  bool deleteButtonHidden_ = true;
  std::shared_ptr<platform::ui::Button> deleteButton_;
};
