#pragma once
// Thread lists of the direct-message answers into threads.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

#include <optional>
#include <string>

class QZDMThread;

class QZDMThreadParser : public QZBaseParser {
 public:
  using Threads = std::vector<std::shared_ptr<QZDMThread>>;
  // Nothing for a null or empty list; a JSON null element gives a thread of
  // defaults, an element of another kind is left out.
  std::shared_ptr<Threads> parse(const platform::Value& list) const;
  // The same, every thread pinned.
  std::shared_ptr<Threads> parseTop(const platform::Value& list) const;
  // Never nothing: a null map gives a thread of defaults.
  std::shared_ptr<QZDMThread> parseSingle(const platform::Value& dict) const;

  // At most four URLs with the size suffix of the thread kind; nothing for no URLs.
  std::optional<std::vector<std::string>> _parseParticipantAvatarURLsIsPublic(const platform::Value& list,
                                                                              bool isPublic) const;
  void _formatThreadSubjectDefaultSubjectRecipientSender(QZDMThread& thread,
                                                         const std::optional<std::string>& defaultSubject,
                                                         const platform::Value& recipient,
                                                         const platform::Value& sender) const;
};
