#pragma once
// The person and conversation chooser, as far as sharing and the module's
// navigation know it: its kind (0 new chat, 1 persons to add, 2 share
// content in, 3 forward) and the data to share. It lays out its own bar
// items, which the module's navigation controller leaves alone.
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class GroupDataModel;
class PersonSimpleDataModel;
class JXChooseContentViewController;

// Who hears the chooser's choice.
class JXChooseContentViewControllerDelegate {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  virtual ~JXChooseContentViewControllerDelegate() = default;
  virtual void chooseContentViewPersons(JXChooseContentViewController&, const Persons&) {}
  virtual void cancelChoosePerson() {}
  virtual void chooseContentViewGroup(JXChooseContentViewController&, const std::shared_ptr<GroupDataModel>&) {}
  virtual void chooseContentViewPerson(JXChooseContentViewController&, const std::shared_ptr<PersonSimpleDataModel>&) {}
};

class JXChooseContentViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<JXChooseContentViewController> initWithType(int type);
  static std::shared_ptr<JXChooseContentViewController> initWithTypeIsMult(int type, bool isMult);

  bool isMult() const { return isMult_; }
  std::shared_ptr<JXChooseContentViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXChooseContentViewControllerDelegate> d) { delegate_ = std::move(d); }

  int type() const { return type_; }
  const platform::Value& shareData() const { return shareData_; }
  void setShareData(platform::Value data) { shareData_ = std::move(data); }

  static constexpr const char* kTitle = "选择";

 private:
  int type_ = 0;
  bool isMult_ = false;
  std::weak_ptr<JXChooseContentViewControllerDelegate> delegate_;
  platform::Value shareData_;
};
