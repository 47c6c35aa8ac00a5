/*
 * Gives the data-access classes their shared helpers for counting, reading nullable text, and
 * joining or splitting text.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"

QZDBManager& QZBaseDAOImpl::dbManager() const { return QZDBManager::sharedDBManager(); }

uint32_t QZBaseDAOImpl::queryCountDatabase(const Text& sql, Database& db) const {
  if (!sql) return 0;
  auto rs = db.executeQuery(*sql);
  uint32_t n = 0;
  if (rs && rs->next()) n = static_cast<uint32_t>(rs->intForColumnIndex(0));
  if (rs) rs->close();
  return n;
}

QZBaseDAOImpl::Text QZBaseDAOImpl::textAt(const ResultSet& rs, int index) {
  // The check keeps a NULL column apart from a stored empty text.
  if (rs.columnIndexIsNull(index)) return std::nullopt;
  return rs.stringForColumnIndex(index);
}

std::string QZBaseDAOImpl::joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::vector<std::string> QZBaseDAOImpl::split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t start = 0;
  // Splitting a<,>b finds the separator at 1, takes a, and goes on from 4 to take b. There is at
  // least one part, so empty text gives one empty part. The separator must not be empty, as its
  // length is what moves the search on.
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Adds nothing between the two, so the head must end with its own space.
std::string QZBaseDAOImpl::sqlJoin(std::string_view head, std::string_view tail) {
  std::string out;
  out.reserve(head.size() + tail.size());
  out.append(head);
  out.append(tail);
  return out;
}
