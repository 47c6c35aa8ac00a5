#pragma once
// The person look-up of the web view's bridge: open ids to the persons of
// the IM store, through the open-system client's "getPersonsByOids". One
// request at a time: a new one replaces the pending completion.
#include "lorvist_common/net/PUXConnect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class JXOpenSystemClient;
class PersonSimpleDataModel;

class QZUserHelper : public std::enable_shared_from_this<QZUserHelper> {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  using Completion = std::function<void(bool success, const Persons& persons, const std::string& error)>;

  static constexpr const char* kEmptyOpenId = "参数错误";
  static constexpr const char* kBadAnswer = "返回值格式错误";
  static constexpr const char* kNotFound = "无法找到员工";

  static std::shared_ptr<QZUserHelper> init() { return std::make_shared<QZUserHelper>(); }

  // One person: only the text before the first "," is sent.
  void exchangePersonWithOidCompletion(const std::string& oid, Completion completion);
  // Every person of the comma-separated open ids.
  void exchangePersonsWithOidsCompletion(const std::string& oids, Completion completion);
  void getPersonsWithOidsCompletion(const std::string& oids, Completion completion);
  static std::string fetchOidsBatch(const std::string& oids, bool batch);
  void getPersonDidRecieveResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);

  bool batch() const { return batch_; }

 private:
  void finish(bool success, const Persons& persons, const std::string& error);
  std::shared_ptr<JXOpenSystemClient> openSystemClient_;
  Completion completionBlock_;
  bool batch_ = false;
};
