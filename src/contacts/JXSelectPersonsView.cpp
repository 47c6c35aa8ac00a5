#include "contacts/JXSelectPersonsView.h"

#include "platform/ui/Color.h"

std::shared_ptr<JXSelectPersonsView> JXSelectPersonsView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXSelectPersonsView>();
  v->setFrame(frame);
  v->setBackgroundColor(platform::ui::Color::colorWithWhiteAlpha(0.95, 1));
  return v;
}

void JXSelectPersonsView::addPerson(std::shared_ptr<PersonSimpleDataModel> person) {
  if (person) persons_.push_back(std::move(person));
}
