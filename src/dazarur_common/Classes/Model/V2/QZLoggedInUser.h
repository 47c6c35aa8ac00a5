#pragma once
// An account that has signed in on this device before, so the sign-in
// screen can offer it again. The whole list is one text in the user
// defaults under "loggedInUsers": records "{identifier,time,avatarURL,phone}"
// joined by ";", the most recent sign-in first.
#include "platform/core/KeyedArchive.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZLoggedInUser : public platform::Archivable {
 public:
  using Text = std::optional<std::string>;
  using Users = std::vector<std::shared_ptr<QZLoggedInUser>>;
  static constexpr const char* kArchiveClassName = "QZLoggedInUser";
  static constexpr const char* kLoggedInUsersKey = "loggedInUsers";

  static std::shared_ptr<QZLoggedInUser> init() { return std::make_shared<QZLoggedInUser>(); }
  static std::shared_ptr<QZLoggedInUser> initWithIdentifierLoggedInTime(const Text& identifier, unsigned loggedInTime);
  static std::shared_ptr<QZLoggedInUser> initWithIdentifierLoggedInTimeAndAvatarURL(const Text& identifier,
                                                                                   unsigned loggedInTime,
                                                                                   const Text& avatarURL);
  static std::shared_ptr<QZLoggedInUser> loggedInUserWithIdentifierLoggedInTime(const Text& identifier,
                                                                               unsigned loggedInTime) {
    return initWithIdentifierLoggedInTime(identifier, loggedInTime);
  }
  static std::shared_ptr<QZLoggedInUser> initWithCoder(const platform::KeyedDecoder& coder);

  Text identifier;
  unsigned loggedInTime = 0;
  Text avatarURL;
  bool isPhone = false;

  // The record text. ",", ";", "{", "}" and "%" in the identifier and the
  // avatar URL are percent-escaped, so any URL reads back whole; a record
  // without them is written as it always was.
  std::string format() const;
  // Nothing for a text that is too short, has no braces or fewer than two fields.
  static std::shared_ptr<QZLoggedInUser> parse(const Text& record);

  // Nothing when nothing is stored; unreadable pieces are skipped.
  static std::shared_ptr<Users> retrieveLoggedInUsers();
  static std::shared_ptr<Users> getLoggedInUsersIsPhone(bool isPhone);
  // Sorts the given list in place, most recent first; null or empty removes the key.
  static void storeLoggedInUsers(const std::shared_ptr<Users>& users);
  // Replaces the stored accounts of one kind; those of the other kind stay
  // (appended to the given list in place).
  static void storeLoggedInUsersIsIphone(const std::shared_ptr<Users>& users, bool isPhone);
  static void updateUserUrl(const Text& identifier, const Text& url);

  std::string archiveClassName() const override { return kArchiveClassName; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
};
