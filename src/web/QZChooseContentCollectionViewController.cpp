#include "web/QZChooseContentCollectionViewController.h"

std::shared_ptr<QZChooseContentCollectionViewController> QZChooseContentCollectionViewController::init() {
  return std::shared_ptr<QZChooseContentCollectionViewController>(new QZChooseContentCollectionViewController);
}

void QZChooseContentCollectionViewController::toggleSelectionAtIndex(size_t index) {
  if (index >= collectionDatas_.size() || !selectedPersonsView_) return;
  const auto& person = collectionDatas_[index];
  if (selectedPersonsView_->containsPerson(person)) selectedPersonsView_->removePerson(person);
  else selectedPersonsView_->addPerson(person);
}
