/*
 * Turns a contact into text lines for a single label and carries out the user's tap, save and
 * cancel. A tap looks up the value, asks the delegate and then records a call or mail intent; save
 * and cancel act on the address book, not on the person. The line helpers are static so that the
 * new-contact editor can use them too.
 */
#include "platform/device/PersonViewController.h"

#include "platform/core/Intents.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace platform::device {

std::shared_ptr<PersonViewController> PersonViewController::init() {
  auto c = std::shared_ptr<PersonViewController>(new PersonViewController);
  c->setTitle("联系人");
  return c;
}

std::vector<std::string> PersonViewController::linesOfPerson(const Person& p) {
  std::string name;
  // Family name first and no separators: "王" and "小明" give "王小明". The name line is present even
  // when empty.
  for (auto property : {PersonProperty::LastName, PersonProperty::MiddleName, PersonProperty::FirstName})
    name += p.valueForProperty(property).value_or("");
  std::vector<std::string> lines{name};
  for (auto property : {PersonProperty::Phone, PersonProperty::Email})
    if (auto values = p.multiValueForProperty(property))
      for (const auto& e : values->entries()) lines.push_back(e.label + " " + e.value);
  return lines;
}

void PersonViewController::showLinesInView(ui::ViewController& c, const std::vector<std::string>& lines) {
  c.view()->setBackgroundColor(ui::Color::whiteColor());
  std::string text;
  for (const auto& l : lines) text += (text.empty() ? "" : "\n") + l;
  // Allows 22 points a line plus 10, so three lines give a height of 76. Each call adds another
  // label, so call it once per loaded view.
  auto label = ui::Label::initWithFrame({10, 20, c.view()->bounds().size.width - 20, 22.0 * lines.size() + 10});
  label->setNumberOfLines(0);
  label->setText(text);
  c.view()->addSubview(label);
}

void PersonViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  showLinesInView(*this, shownLines());
}

bool PersonViewController::simulateTapOnValue(PersonProperty property, int index) {
  // A negative index is refused here, before the cast to size_t would turn it into a huge one.
  if (!person_ || index < 0) return false;
  auto values = person_->multiValueForProperty(property);
  auto value = values ? values->valueAtIndex(static_cast<size_t>(index)) : std::nullopt;
  if (!value) return false;
  auto d = personViewDelegate();
  // Without a delegate the action runs. The delegate is asked before the property is checked, so
  // it also hears of values that have no action.
  if (d && !d->personViewControllerShouldPerformDefaultActionForPersonPropertyIdentifier(*this, *person_, property,
                                                                                          index))
    return false;
  if (property == PersonProperty::Phone) recordIntent("call", "tel:" + *value);
  else if (property == PersonProperty::Email) recordIntent("mail", "mailto:" + *value);
  else return false;
  return true;
}

bool PersonViewController::simulateSave(Error* error) {
  if (!allowsEditing_ || !book_) {
    if (error) *error = Error::make("ABAddressBookErrorDomain", 8, "The contact cannot be edited here");
    return false;
  }
  // Nothing to write counts as success. A failed write reverts the book, so the edit does not
  // linger as unsaved.
  if (!book_->hasUnsavedChanges()) return true;
  if (book_->save(error)) return true;
  book_->revert();
  return false;
}

void PersonViewController::simulateCancel() {
  if (book_ && book_->hasUnsavedChanges()) book_->revert();
}

}  // namespace platform::device
