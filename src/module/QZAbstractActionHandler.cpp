/*
 * Keeps user messages by key in a map that exists only after the first complete pair, so lookups
 * treat an absent map like an unknown key.
 */
#include "module/QZAbstractActionHandler.h"

void QZAbstractActionHandler::setMessageForKey(const std::optional<std::string>& message,
                                               const std::optional<std::string>& key) {
  if (!message || !key) return;
  if (!messages_) messages_.emplace();
  (*messages_)[*key] = *message;
}

std::optional<std::string> QZAbstractActionHandler::messageForKey(const std::optional<std::string>& key) const {
  if (!key || !messages_) return std::nullopt;
  auto it = messages_->find(*key);
  if (it == messages_->end()) return std::nullopt;
  return it->second;
}
