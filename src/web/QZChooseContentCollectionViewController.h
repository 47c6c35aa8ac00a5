#pragma once
// The grid of persons to pick from, as the chat's mention asks for it: the
// persons shown and the strip of chosen ones at the bottom of the navigation
// view, whose confirmation goes to the strip's delegate.
#include "contacts/JXSelectPersonsView.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class QZChooseContentCollectionViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZChooseContentCollectionViewController> init();

  const std::vector<std::shared_ptr<PersonSimpleDataModel>>& collectionDatas() const { return collectionDatas_; }
  void setCollectionDatas(std::vector<std::shared_ptr<PersonSimpleDataModel>> persons) {
    collectionDatas_ = std::move(persons);
  }
  // Held strongly: the strip lives on the navigation view while the grid is shown.
  const std::shared_ptr<JXSelectPersonsView>& selectedPersonsView() const { return selectedPersonsView_; }
  void setSelectedPersonsView(std::shared_ptr<JXSelectPersonsView> view) { selectedPersonsView_ = std::move(view); }
  // A tap on a person: chosen, or no longer chosen.
  void toggleSelectionAtIndex(size_t index);

 protected:
  QZChooseContentCollectionViewController() = default;

 private:
  std::vector<std::shared_ptr<PersonSimpleDataModel>> collectionDatas_;
  std::shared_ptr<JXSelectPersonsView> selectedPersonsView_;
};
