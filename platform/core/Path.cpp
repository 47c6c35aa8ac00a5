/*
 * Takes apart and joins '/'-separated paths purely as text, without touching the file system, so
 * symbolic links are not resolved. Most functions first trim trailing slashes, and joinInside()
 * builds on append() to place a relative path under a root.
 */
#include "platform/core/Path.h"

#include <vector>

namespace platform::path {

namespace {

// Stops at one character, so "///" becomes "/" and not an empty path.
std::string_view trimTrailingSlashes(std::string_view p) {
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  return p;
}

}  // namespace

std::string append(std::string_view base, std::string_view component) {
  if (base.empty()) return std::string(component);
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  std::string out(base);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (component.empty()) return out;
  // The root already ends in its slash; adding one would give "//a".
  if (out != "/") out += '/';
  out += component;
  return out;
}

std::string lastComponent(std::string_view p) {
  p = trimTrailingSlashes(p);
  if (p == "/") return "/";
  size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

std::string parent(std::string_view p) {
  p = trimTrailingSlashes(p);
  size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  std::string_view head = p.substr(0, slash);
  // Trimmed again for doubled slashes: "a//b" gives "a".
  return std::string(trimTrailingSlashes(head));
}

std::string extension(std::string_view p) {
  std::string name = lastComponent(p);
  size_t dot = name.rfind('.');
  // A leading dot marks no extension, so ".profile" has none.
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot + 1);
}

std::string deletingExtension(std::string_view p) {
  std::string ext = extension(p);
  std::string_view trimmed = trimTrailingSlashes(p);
  if (ext.empty()) return std::string(trimmed);
  // The extra 1 is the dot: "d/a.txt" has 7 - 3 - 1 = 3 characters left, "d/a".
  return std::string(trimmed.substr(0, trimmed.size() - ext.size() - 1));
}

bool isSafeComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

std::optional<std::string> joinInside(std::string_view root, std::string_view rel) {
  if (root.empty() || (!rel.empty() && rel.front() == '/')) return std::nullopt;
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view part = rel.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Climbing above the root fails at once, even if later parts would lead back: "a/../../r" is
      // refused, while "a/../b" gives "b" under the root.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    if (!isSafeComponent(part)) return std::nullopt;
    parts.push_back(part);
  }
  std::string out(trimTrailingSlashes(root));
  for (std::string_view part : parts) out = append(out, part);
  return out;
}

}  // namespace platform::path
