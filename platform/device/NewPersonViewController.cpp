/*
 * Runs one edit of a new contact: it shows the person's lines, then turns save or cancel into a
 * single delegate call. Both endings pass through finish, which keeps only the first.
 */
#include "platform/device/NewPersonViewController.h"

#include "platform/core/Log.h"
#include "platform/device/PersonViewController.h"

namespace platform::device {

std::shared_ptr<NewPersonViewController> NewPersonViewController::init() {
  auto c = std::shared_ptr<NewPersonViewController>(new NewPersonViewController);
  c->setTitle("新建联系人");
  return c;
}

void NewPersonViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  PersonViewController::showLinesInView(
      *this, person_ ? PersonViewController::linesOfPerson(*person_) : std::vector<std::string>{});
}

void NewPersonViewController::finish(const std::shared_ptr<Person>& person) {
  // One answer per editor, as the system gives it.
  if (finished_) return;
  // Set before the delegate is called, so a cancel or save made from inside that call is ignored.
  finished_ = true;
  if (auto d = newPersonViewDelegate()) d->newPersonViewControllerDidCompleteWithNewPerson(*this, person);
}

bool NewPersonViewController::simulateSave(Error* error) {
  if (finished_) return false;
  auto person = person_ ? person_ : Person::create();
  auto book = book_ ? book_ : AddressBook::create(error);
  if (!book) {
    finish(nullptr);
    return false;
  }
  // The add must come first, and save is skipped when it fails. Either failure reverts the book
  // and reports no person.
  if (!book->addRecord(person, error) || !book->save(error)) {
    log::error("NewPersonViewController", "the new contact could not be saved");
    book->revert();
    finish(nullptr);
    return false;
  }
  // Stored before finish, so a delegate reading displayedPerson gets the saved one.
  person_ = person;
  finish(person);
  return true;
}

void NewPersonViewController::simulateCancel() { finish(nullptr); }

}  // namespace platform::device
