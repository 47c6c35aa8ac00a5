#pragma once
// The CREATE statements of the per-network microblog database. There is no
// migration: a change to any statement needs a higher required user version
// ("dazarur.pref.baseDatabaseUserVersion" in "dazarur_conf").
#include <map>
#include <string>

class QZDBSchema {
 public:
  // A new map on every call: statement -> the table's label (used only to
  // name a table in the set-up's failure log).
  static std::map<std::string, std::string> tablesNameToSchema();

  static const std::string& statusSchema();
  static const std::string& forwardedStatusSchema();
  static const std::string& mentionMeSchema();
  static const std::string& commentMeSchema();
  static const std::string& groupStatusSchema();
  static const std::string& extendStatusSchema();
  static const std::string& statusExtraMessagesSchema();
  static const std::string& dmThreadMessageSchema();
  static const std::string& dmThreadSchema();
  static const std::string& userSchema();
  static const std::string& frequentContactsSchema();
  static const std::string& topicSchema();
  static const std::string& attachmentSchema();
  static const std::string& unsendMessageSchema();
  static const std::string& draftSchema();
  static const std::string& groupSchema();
  static const std::string& voteSchema();
  static const std::string& voteOptionSchema();
  static const std::string& downloadSchema();
  static const std::string& imageSourceSchema();
  static const std::string& abPersonSchema();
  static const std::string& inboxSchema();
  static const std::string& todoSchema();
  static const std::string& signinRecordSchema();
  static const std::string& applicationSchema();
  static const std::string& accountsSchema();
  static const std::string& foldersSchema();
  static const std::string& emailsSchema();
  static const std::string& addressesSchema();
  static const std::string& attachmentsSchema();
  static const std::string& contactsSchema();
};
