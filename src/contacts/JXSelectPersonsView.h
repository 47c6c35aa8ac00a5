#pragma once
// The strip of chosen persons shown over a screen's bottom while persons are
// picked. This is its first form: the strip, its list and the confirmation
// to the delegate; the avatars come with the person pickers.
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class JXSelectPersonsView;

class JXSelectPersonsViewDelegate {
 public:
  virtual ~JXSelectPersonsViewDelegate() = default;
  virtual void selectPersonViewDidConfirm(JXSelectPersonsView& /*view*/,
                                          const std::vector<std::shared_ptr<PersonSimpleDataModel>>& /*persons*/) {}
};

class JXSelectPersonsView : public platform::ui::View {
 public:
  static std::shared_ptr<JXSelectPersonsView> initWithFrame(const platform::ui::Rect& frame);
  const std::vector<std::shared_ptr<PersonSimpleDataModel>>& persons() const { return persons_; }
  void addPerson(std::shared_ptr<PersonSimpleDataModel> person);
  void removePerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  bool containsPerson(const std::shared_ptr<PersonSimpleDataModel>& person) const;
  void removeAllPersons() { persons_.clear(); }

  std::shared_ptr<JXSelectPersonsViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXSelectPersonsViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The confirm button: the chosen persons, in the order they were chosen, go to the delegate.
  void confirm();

 private:
  std::vector<std::shared_ptr<PersonSimpleDataModel>> persons_;
  std::weak_ptr<JXSelectPersonsViewDelegate> delegate_;
};
