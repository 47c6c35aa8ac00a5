#pragma once
// Path text helpers. Paths built from server or page input go through
// isSafeComponent / joinInside so they cannot step outside their folder.
#include <optional>
#include <string>
#include <string_view>

namespace platform::path {

// `base` + "/" + `component` with exactly one separator between them.
std::string append(std::string_view base, std::string_view component);
// The part after the last "/" (trailing separators ignored); "/" for the root.
std::string lastComponent(std::string_view p);
// Everything before the last component, without a trailing "/"; "/" for a
// top-level absolute path, "" for a bare name.
std::string parent(std::string_view p);
// The text after the last "." of the last component, without the dot; ""
// when there is none (a leading dot does not start an extension).
std::string extension(std::string_view p);
// The path without its extension.
std::string deletingExtension(std::string_view p);
// One file name: non-empty, not "." or "..", no "/", "\" or NUL.
bool isSafeComponent(std::string_view name);
// `root` joined with the relative path `rel`, normalised; nothing when `rel`
// is absolute, holds a "\" or NUL, or its ".." parts would leave `root`.
std::optional<std::string> joinInside(std::string_view root, std::string_view rel);

}  // namespace platform::path
