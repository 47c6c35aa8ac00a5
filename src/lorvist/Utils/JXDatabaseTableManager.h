#pragma once
// The IM store's schema: one set of 11 tables per company, named
// "<base>_<company id>", side by side in the account's file.
#include <optional>
#include <string>

class JXDatabaseTableManager {
 public:
  enum TableType {
    kPrivateGroup = 0,
    kPublicGroup = 1,
    kParticipant = 2,
    kPerson = 3,
    kContact = 4,
    kPublicAccount = 5,
    kMessage = 6,
    kApplication = 7,
    kRecently = 8,
    kMsgReadState = 9,
    kAnnount = 10,
  };
  static constexpr int kTableTypeCount = 11;

  // Builds the constant lists of base names and column definitions.
  static void initialize();

  // "<base>_<eId>"; nothing for a type outside 0..10 or an empty company id.
  static std::optional<std::string> tableNameWithTableTypeEId(int type, const std::string& eId);
  // "CREATE TABLE IF NOT EXISTS <name> (<columns>);" with the name quoted as
  // an identifier, since the company id comes from the server.
  static std::optional<std::string> createTableSQLWithTableTypeEId(int type, const std::string& eId);

  // `name` as a double-quoted SQL identifier.
  static std::string quotedIdentifier(const std::string& name);
};
