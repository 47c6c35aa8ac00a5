#pragma once
// The device's address book: people with names, organisation, job title,
// labelled phones and e-mails and a picture, kept as vCard 3.0 in one file
// of the app's Library folder. Changes stay in memory until save(); revert()
// reads the file again. Main thread, as on the phone.
#include "platform/core/Data.h"
#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::device {

// Labels of multi-values, as the vCard TYPE parameter writes them.
inline constexpr const char* kPersonMobileLabel = "mobile";
inline constexpr const char* kPersonMainLabel = "main";
inline constexpr const char* kPersonHomeLabel = "home";
inline constexpr const char* kPersonWorkLabel = "work";
inline constexpr const char* kPersonOtherLabel = "other";

// Property ids of a person. Texts and multi-values are told apart: setting a
// text on a multi-value property (or the other way round) fails.
enum class PersonProperty {
  FirstName,
  MiddleName,
  LastName,
  Organization,
  Department,
  JobTitle,
  Note,
  Phone,
  Email,
};

bool isMultiValueProperty(PersonProperty property);

// Labelled values in order; a plain value type, so a copy is a mutable copy.
class MultiValue {
 public:
  struct Entry {
    std::string label;
    std::string value;
    bool operator==(const Entry&) const = default;
  };

  size_t count() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<std::string> copyArrayOfAllValues() const;
  std::optional<std::string> valueAtIndex(size_t index) const;
  std::optional<std::string> labelAtIndex(size_t index) const;
  void addValueAndLabel(const std::string& value, const std::string& label);
  [[nodiscard]] bool replaceValueAtIndex(const std::string& value, size_t index);
  [[nodiscard]] bool removeValueAtIndex(size_t index);
  MultiValue mutableCopy() const { return *this; }

  bool operator==(const MultiValue&) const = default;

 private:
  std::vector<Entry> entries_;
};

class AddressBook;

class Person {
 public:
  static constexpr int kInvalidRecordID = -1;
  static std::shared_ptr<Person> create() { return std::make_shared<Person>(); }

  // -1 until the person is added to a book.
  int recordID() const { return recordID_; }

  // Nothing when the property is unset or is a multi-value property.
  std::optional<std::string> valueForProperty(PersonProperty property) const;
  // Nothing when unset (or empty) or not a multi-value property.
  std::optional<MultiValue> multiValueForProperty(PersonProperty property) const;
  [[nodiscard]] bool setValueForProperty(PersonProperty property, const std::string& value, Error* error = nullptr);
  [[nodiscard]] bool setMultiValueForProperty(PersonProperty property, const MultiValue& value,
                                              Error* error = nullptr);
  [[nodiscard]] bool removeValueForProperty(PersonProperty property, Error* error = nullptr);

  bool hasImageData() const { return image_.has_value(); }
  const std::optional<Data>& imageData() const { return image_; }
  // Empty bytes are refused.
  [[nodiscard]] bool setImageData(const Data& data, Error* error = nullptr);
  void removeImageData();

  // The vCard of this person (used by the book; handy for sharing).
  std::string vCardRepresentation() const;
  // Nothing when the text holds no card.
  static std::shared_ptr<Person> personWithVCard(const std::string& card);

 private:
  friend class AddressBook;
  void changed();

  int recordID_ = kInvalidRecordID;
  // Texts by property, unset ones absent.
  std::optional<std::string> texts_[7];
  MultiValue phones_, emails_;
  std::optional<Data> image_;
  // The book that holds the person; changes mark it unsaved.
  std::weak_ptr<AddressBook> book_;
};

class AddressBook : public std::enable_shared_from_this<AddressBook> {
 public:
  // Nothing, with an error, when access is denied.
  static std::shared_ptr<AddressBook> create(Error* error = nullptr);
  // "Library/AddressBook.vcf" under the app home unless set.
  static std::string path();
  static void setPath(const std::optional<std::string>& path);

  std::vector<std::shared_ptr<Person>> allPeople() const { return people_; }
  std::shared_ptr<Person> personWithRecordID(int recordID) const;
  [[nodiscard]] bool addRecord(const std::shared_ptr<Person>& person, Error* error = nullptr);
  [[nodiscard]] bool removeRecord(const std::shared_ptr<Person>& person, Error* error = nullptr);
  bool hasUnsavedChanges() const { return unsaved_; }
  // Writes every person atomically; the file then holds what memory holds.
  [[nodiscard]] bool save(Error* error = nullptr);
  // Drops unsaved changes by reading the file again.
  void revert();
  // Called after revert() replaced the people (the phone's external change).
  void registerExternalChangeCallback(std::function<void()> callback) { externalChange_ = std::move(callback); }

 private:
  friend class Person;
  void load();

  std::vector<std::shared_ptr<Person>> people_;
  int nextRecordID_ = 1;
  bool unsaved_ = false;
  std::function<void()> externalChange_;
};

namespace testing {
// Whether the user allowed access; granted unless a test says otherwise.
void setAddressBookAccessGranted(bool granted);
// Whether saves reach the file; when not, save() fails as a full disk would.
void setAddressBookWritable(bool writable);
}  // namespace testing

}  // namespace platform::device
