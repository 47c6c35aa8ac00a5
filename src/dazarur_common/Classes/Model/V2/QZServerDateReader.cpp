/*
 * Turns a server date text into a point in time, first by walking it once with a cursor and, when
 * that meets any deviation, by handing the whole text to the shared formatter. The direct reading
 * therefore never has to explain a failure: returning nothing just means the formatter decides. A
 * date is built only after shape, ranges and weekday have all been checked.
 */
#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"

#include "foundation/NSDate+QZ_Additions.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/CivilDate.h"

#include <array>
#include <cstring>

namespace {

// The order matters: an index here is compared with a computed weekday in which Sunday is 0.
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Years the direct reading takes: well inside the Gregorian calendar, which
// the formatter switches to Julian before 1582.
constexpr int kFirstYear = 1900, kLastYear = 9999;
// Larger offsets exist nowhere; the formatter decides about them.
constexpr int kMaxOffsetHours = 18;

// A read that fails leaves the position and the output value as they were, and the position never
// passes the end, so the remaining length text_.size() - at_ cannot wrap.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Exactly `count` digits.
  bool digits(int count, int& value) {
    if (text_.size() - at_ < static_cast<size_t>(count)) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
      char c = text_[at_ + static_cast<size_t>(i)];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    at_ += static_cast<size_t>(count);
    value = v;
    return true;
  }
  // One or two digits.
  bool shortNumber(int& value) {
    if (!digits(1, value)) return false;
    int second = 0;
    // The second digit is optional: "4 " gives 4 and "14" gives 1 * 10 + 4.
    if (digits(1, second)) value = value * 10 + second;
    return true;
  }
  // One of the names, exactly as written there; its index.
  template <size_t N>
  bool name(const std::array<const char*, N>& names, int& index) {
    if (text_.size() - at_ < 3) return false;
    for (size_t i = 0; i < N; ++i) {
      // Only three bytes are compared, so "Tuesday" matches "Tue" here and is turned away by the
      // space expected next.
      if (std::memcmp(text_.data() + at_, names[i], 3) == 0) {
        at_ += 3;
        index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// "+HHMM" or "-HHMM", as seconds east of UTC.
bool offset(Cursor& c, int& seconds) {
  int sign = 0;
  if (c.take('+'))
    sign = 1;
  else if (c.take('-'))
    sign = -1;
  else
    return false;
  int hours = 0, minutes = 0;
  if (!c.digits(2, hours) || !c.digits(2, minutes)) return false;
  if (hours > kMaxOffsetHours || minutes > 59) return false;
  // "+0800" gives 28800 and "-0330" gives -12600.
  seconds = sign * (hours * 3600 + minutes * 60);
  return true;
}

}  // namespace

std::optional<platform::Date> QZServerDateReader::directDateFromText(std::string_view text, bool withMilliseconds) {
  Cursor c(text);
  int weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0, zone = 0, year = 0;
  if (!c.name(kWeekdays, weekday) || !c.take(' ')) return std::nullopt;
  if (!c.name(kMonths, month) || !c.take(' ')) return std::nullopt;
  if (!c.shortNumber(day) || !c.take(' ')) return std::nullopt;
  if (!c.digits(2, hour) || !c.take(':') || !c.digits(2, minute) || !c.take(':') || !c.digits(2, second))
    return std::nullopt;
  if (withMilliseconds && (!c.take('.') || !c.digits(3, millis))) return std::nullopt;
  if (!c.take(' ') || !offset(c, zone) || !c.take(' ')) return std::nullopt;
  if (!c.digits(4, year) || !c.atEnd()) return std::nullopt;
  // The name index starts at 0 and the calendar functions count months from 1, so this must come
  // before the day check.
  ++month;
  if (year < kFirstYear || year > kLastYear || day < 1 || day > platform::civil::daysInMonth(year, month)) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // For 2023-11-14 days is 19675; 19675 % 7 is 5, and (5 + 7 + 4) % 7 is 2, Tuesday. Adding 7
  // keeps the sum positive for dates before 1970, where % can give a negative remainder.
  long long days = platform::civil::daysFromCivil(year, month, day);
  // 1970-01-01 was a Thursday.
  if (((days % 7) + 7 + 4) % 7 != weekday) return std::nullopt;
  // The zone is subtracted because the text gives local time: 10:13:20 +0800 on that day is 19675
  // * 86400 + 36800 - 28800 = 1699928000.
  long long seconds = days * 86400 + hour * 3600 + minute * 60 + second - zone;
  // Through milliseconds, as the formatter's reading gives them.
  return platform::Date(static_cast<double>(seconds * 1000 + millis) / 1000.0);
}

std::optional<platform::Date> QZServerDateReader::dateFromText(std::string_view text, bool withMilliseconds) {
  if (auto date = directDateFromText(text, withMilliseconds)) return date;
  return NSDate_QZ_Additions::parseDateUsingASCTimeFormatterHasMillionSeconds(std::string(text), withMilliseconds);
}

std::optional<platform::Date> QZServerDateReader::dateForKey(const platform::Value& dict, const std::string& key,
                                                             bool withMilliseconds) {
  const platform::Value* v = NSDictionary_QZ_Additions::objectNotNSNullForKey(dict, key);
  if (!v || !v->is_string()) return std::nullopt;
  return dateFromText(v->get_ref<const std::string&>(), withMilliseconds);
}
