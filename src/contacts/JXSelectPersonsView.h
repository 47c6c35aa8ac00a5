#pragma once
// The strip of chosen persons shown over a screen's bottom while persons are
// picked. This is its first form: the strip and its list; the avatars and
// the confirm button come with the person pickers.
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class JXSelectPersonsView : public platform::ui::View {
 public:
  static std::shared_ptr<JXSelectPersonsView> initWithFrame(const platform::ui::Rect& frame);
  const std::vector<std::shared_ptr<PersonSimpleDataModel>>& persons() const { return persons_; }
  void addPerson(std::shared_ptr<PersonSimpleDataModel> person);
  void removeAllPersons() { persons_.clear(); }

 private:
  std::vector<std::shared_ptr<PersonSimpleDataModel>> persons_;
};
