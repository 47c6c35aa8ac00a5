// The device address book's vCard file as the colleague actions read it:
// every contact made a colleague, a colleague matched by mobile and by name,
// merged into the first match without the values the contact holds, saved
// and read back.
#include "FuzzSupport.h"
#include "contacts/QZABPersonActionHelper.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "platform/device/AddressBook.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using platform::device::AddressBook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  const std::string path = AddressBook::path();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto contacts = QZABPersonActionHelper::_allLocalABContacts();
  for (const auto& c : contacts) (void)c->formatAsMessageBody();

  // The colleague takes its name and mobile from the first contact, so both ways of matching run.
  auto colleague = QZABPerson::initWithType(QZABPerson::kTypeColleagues);
  colleague->name = contacts.empty() ? std::string("张伟") : contacts.front()->name.value_or("");
  colleague->mobiles = std::vector<std::string>{"13800000006", contacts.empty() ? "" : contacts.front()->mobileNumbers().value_or("")};
  colleague->phones = std::vector<std::string>{"010-88880006"};
  colleague->emails = std::vector<std::string>{"zhangwei@lanhe.example"};
  const auto matched = QZABPersonActionHelper::_matchABPersonIn(colleague, contacts);
  if (matched.empty() || !matched.front()->record()) return 0;

  auto book = AddressBook::create();
  if (!book) return 0;
  auto contact = book->personWithRecordID(matched.front()->record()->recordID());
  if (!contact) return 0;
  QZABPerson filtered = QZABPersonActionHelper::personWithoutValuesOf(*colleague, *contact);
  QZABPerson::mergeQZABPersonToIsExistsRecord(filtered, contact, true);
  if (book->hasUnsavedChanges() && book->save()) (void)QZABPersonActionHelper::_allLocalABContacts();
  return 0;
}
