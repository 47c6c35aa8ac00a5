/*
 * Holds the picked persons in the order they were added, ignoring null ones, and hands the whole
 * list to the delegate on confirmation, if a delegate still exists.
 */
#include "contacts/JXSelectPersonsView.h"

#include "platform/ui/Color.h"

#include <algorithm>

std::shared_ptr<JXSelectPersonsView> JXSelectPersonsView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXSelectPersonsView>();
  v->setFrame(frame);
  v->setBackgroundColor(platform::ui::Color::colorWithWhiteAlpha(0.95, 1));
  return v;
}

void JXSelectPersonsView::addPerson(std::shared_ptr<PersonSimpleDataModel> person) {
  if (person) persons_.push_back(std::move(person));
}

void JXSelectPersonsView::removePerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  std::erase(persons_, person);
}

bool JXSelectPersonsView::containsPerson(const std::shared_ptr<PersonSimpleDataModel>& person) const {
  return std::find(persons_.begin(), persons_.end(), person) != persons_.end();
}

void JXSelectPersonsView::confirm() {
  // The copy keeps the list being handed out whole if the delegate adds or removes persons during
  // the call.
  const auto chosen = persons_;
  if (auto d = delegate()) d->selectPersonViewDidConfirm(*this, chosen);
}
