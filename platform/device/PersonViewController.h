#pragma once
// The system's view of one device contact: its name, numbers and addresses.
// A tap on a value asks the delegate whether the call or mail runs; an edit
// ends with save (the book is written) or cancel (the book is reverted).
// The user's choices arrive through the simulate hooks.
#include "platform/core/Error.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::device {

class PersonViewController;

class PersonViewControllerDelegate {
 public:
  virtual ~PersonViewControllerDelegate() = default;
  // Whether a tap on the value at `index` of `property` runs the screen's own
  // action (a call for a number, a mail for an address).
  virtual bool personViewControllerShouldPerformDefaultActionForPersonPropertyIdentifier(
      PersonViewController& controller, Person& person, PersonProperty property, int index) = 0;
};

class PersonViewController : public ui::ViewController {
 public:
  static std::shared_ptr<PersonViewController> init();

  const std::shared_ptr<Person>& displayedPerson() const { return person_; }
  void setDisplayedPerson(std::shared_ptr<Person> person) { person_ = std::move(person); }
  // The book that holds the person: where an edit is saved.
  void setAddressBook(std::shared_ptr<AddressBook> book) { book_ = std::move(book); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<PersonViewControllerDelegate> personViewDelegate() const { return delegate_.lock(); }
  void setPersonViewDelegate(std::weak_ptr<PersonViewControllerDelegate> d) { delegate_ = std::move(d); }

  void viewDidLoad() override;
  // Every line the screen shows: the name, then each number and address.
  std::vector<std::string> shownLines() const { return person_ ? linesOfPerson(*person_) : std::vector<std::string>{}; }
  // The name, then each number and address with its label.
  static std::vector<std::string> linesOfPerson(const Person& person);
  // The lines as the screens show them, in `controller`'s view.
  static void showLinesInView(ui::ViewController& controller, const std::vector<std::string>& lines);

  // A tap on a value: the delegate decides whether its call or mail runs.
  // True when the default action ran.
  bool simulateTapOnValue(PersonProperty property, int index);
  // The user's edit ended with save: the book is written (refused unless
  // editing is allowed); cancel reverts the book.
  [[nodiscard]] bool simulateSave(Error* error = nullptr);
  void simulateCancel();

 protected:
  PersonViewController() = default;

 private:
  std::shared_ptr<Person> person_;
  std::shared_ptr<AddressBook> book_;
  std::weak_ptr<PersonViewControllerDelegate> delegate_;
  bool allowsEditing_ = false;
};

}  // namespace platform::device
