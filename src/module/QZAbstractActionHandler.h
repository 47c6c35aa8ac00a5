#pragma once
// The base of the handlers of an opening URL: the query made from the URL,
// a store of user messages, and the two steps validate and execute.
#include <map>
#include <memory>
#include <optional>
#include <string>

class QZQuery;

class QZAbstractActionHandler {
 public:
  virtual ~QZAbstractActionHandler() = default;

  const std::shared_ptr<QZQuery>& query() const { return query_; }
  void setQuery(std::shared_ptr<QZQuery> query) { query_ = std::move(query); }

  virtual bool validate() { return true; }
  virtual bool execute() { return true; }

  // Ignored when either is missing.
  void setMessageForKey(const std::optional<std::string>& message, const std::optional<std::string>& key);
  std::optional<std::string> messageForKey(const std::optional<std::string>& key) const;

 private:
  std::shared_ptr<QZQuery> query_;
  // Made on the first message.
  std::optional<std::map<std::string, std::string>> messages_;
};
