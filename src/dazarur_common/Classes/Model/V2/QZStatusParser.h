/*
 * Declares the parsers that turn answer maps into status records. QZStatusParser does the main
 * work: its public methods each fix a record type and share two private templates, one for a map
 * and one for a list. While filling a status it calls on the other two parsers for the notice in
 * msgExtra.
 */
#pragma once
// Timeline, mention, comment and group answers into status records, and the
// two parsers of what a status carries besides.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

#include <functional>

// Forward declarations are enough here, since the records appear only behind shared_ptr or as
// references.
class QZStatus;
class QZGroupStatus;
class QZMentionMeStatus;
class QZCommentMeStatus;
class QZCommentStatus;
class QZExtendStatus;
class QZStatusExtraMessage;
class QZStatusCounts;

class QZExtendStatusParser : public QZBaseParser {
 public:
  std::shared_ptr<QZExtendStatus> parse(const platform::Value& msgExtra) const;
};

// Gives null for a value that is not a map or is empty, as the shared-content parser does.
class QZStatusExtraMessageParser : public QZBaseParser {
 public:
  std::shared_ptr<QZStatusExtraMessage> parse(const platform::Value& msgExtra) const;
};

class QZStatusParser : public QZBaseParser {
 public:
  // A null list means the answer was empty or no array.
  template <class T>
  using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

  // Forwards nested deeper than this are dropped rather than followed.
  static constexpr int kMaxForwardDepth = 8;

  std::shared_ptr<QZStatus> parseAsStatusType(const platform::Value& body, unsigned type) const;
  List<QZStatus> parseAsStatusesType(const platform::Value& list, unsigned type) const;
  std::shared_ptr<QZMentionMeStatus> parseAsMentionMeStatus(const platform::Value& body) const;
  List<QZMentionMeStatus> parseAsMentionMeStatuses(const platform::Value& list) const;
  std::shared_ptr<QZCommentMeStatus> parseAsCommentMeStatus(const platform::Value& body) const;
  List<QZCommentMeStatus> parseAsCommentMeStatuses(const platform::Value& list) const;
  std::shared_ptr<QZCommentStatus> parseAsCommentStatus(const platform::Value& body) const;
  List<QZCommentStatus> parseAsCommentStatuses(const platform::Value& list) const;
  std::shared_ptr<QZGroupStatus> parseAsGroupStatus(const platform::Value& body) const;
  List<QZGroupStatus> parseAsGroupStatuses(const platform::Value& list) const;
  List<QZStatusCounts> parseAsStatusCountsList(const platform::Value& list) const;

 private:
  // The template bodies are in the .cpp file, so they can be instantiated only there.
  template <class T>
  std::shared_ptr<T> parseWithBody(const platform::Value& body,
                                   const std::function<void(const platform::Value&, T&)>& hook, int depth = 0) const;
  template <class T>
  List<T> parseWithBodyList(const platform::Value& list,
                            const std::function<void(const platform::Value&, T&)>& hook, int depth = 0) const;
  // Calls itself for a forwarded status, with depth raised by one.
  void parseBasicInfoWithBody(const platform::Value& body, QZStatus& status, int depth) const;
  void parseExtraSource(const platform::Value& body, QZStatus& status) const;
};
