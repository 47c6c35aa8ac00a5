#pragma once
// The system's editor of a new device contact. Save adds the shown person
// to the book and writes it; cancel discards it. Either way the delegate
// hears once. The user's choices arrive through the simulate hooks.
#include "platform/core/Error.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::device {

class NewPersonViewController;

class NewPersonViewControllerDelegate {
 public:
  virtual ~NewPersonViewControllerDelegate() = default;
  // The saved person, or nothing when the user cancelled (or the save failed).
  virtual void newPersonViewControllerDidCompleteWithNewPerson(NewPersonViewController& controller,
                                                              const std::shared_ptr<Person>& person) = 0;
};

class NewPersonViewController : public ui::ViewController {
 public:
  static std::shared_ptr<NewPersonViewController> init();

  const std::shared_ptr<Person>& displayedPerson() const { return person_; }
  void setDisplayedPerson(std::shared_ptr<Person> person) { person_ = std::move(person); }
  // The book the new person goes into; the editor opens the device's own when none is set.
  void setAddressBook(std::shared_ptr<AddressBook> book) { book_ = std::move(book); }
  std::shared_ptr<NewPersonViewControllerDelegate> newPersonViewDelegate() const { return delegate_.lock(); }
  void setNewPersonViewDelegate(std::weak_ptr<NewPersonViewControllerDelegate> d) { delegate_ = std::move(d); }

  void viewDidLoad() override;

  // The user's buttons. Save adds the shown person to the book and writes it.
  [[nodiscard]] bool simulateSave(Error* error = nullptr);
  void simulateCancel();

 protected:
  NewPersonViewController() = default;

 private:
  void finish(const std::shared_ptr<Person>& person);
  std::shared_ptr<Person> person_;
  std::shared_ptr<AddressBook> book_;
  std::weak_ptr<NewPersonViewControllerDelegate> delegate_;
  bool finished_ = false;
};

}  // namespace platform::device
