#pragma once
// Header names compare without regard to case, as HTTP wants.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};

// Answer headers; a repeated header keeps its last value.
using Headers = std::map<std::string, std::string, CaseInsensitiveLess>;

bool equalsIgnoringCase(std::string_view a, std::string_view b);
// The value of `name` in an ordered list of header pairs, or nothing.
const std::string* findHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name);

}  // namespace platform::net
