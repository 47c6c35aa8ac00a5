/*
 * Parses client version text into numbers, a release phase and a date, and orders two versions by
 * the first three numbers and the phase. Text is cut into parts, and the number of parts decides
 * which of them hold the phase and the date. Both quick comparisons refuse missing or empty text,
 * then parse both sides and hand over to compare. The ranged one first rewrites the second text so
 * that parts outside the range cannot decide. The helpers share no state.
 */
#include "foundation/QZVersion.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <vector>

namespace {

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Text that is empty or holds any non-digit counts as 0, so "3b" gives 0, not 3. Checking the
// limit after every digit caps long input at 2147483647 before the wider sum can overflow.
int numberOf(const std::string& s) {
  if (!allDigits(s)) return 0;
  long long v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    if (v > 0x7fffffff) return 0x7fffffff;
  }
  return static_cast<int>(v);
}

int phaseOf(const std::string& text) {
  std::string lower = platform::text::lowercase(text);
  auto starts = [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; };
  if (starts("alpha")) return QZVersion::kReleaseStatusAlpha;
  if (starts("beta")) return QZVersion::kReleaseStatusBeta;
  // "release_condidate" also begins with "release", so this test must stay ahead of the next one
  // or such texts would rank as full releases.
  if (starts("rc") || starts("release_condidate")) return QZVersion::kReleaseStatusRC;
  if (starts("release")) return QZVersion::kReleaseStatusRelease;
  return QZVersion::kReleaseStatusUnknown;
}

std::vector<std::string> splitAt(const std::string& text, const std::string& separators) {
  // Starting with one part means even empty text yields a part; adjacent separators yield empty
  // ones.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (separators.find(c) != std::string::npos) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

std::string joinWith(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<QZVersion> QZVersion::initWithVersionString(const std::optional<std::string>& text) {
  auto v = std::make_shared<QZVersion>();
  // Missing or empty text leaves the defaults: zeros, no phase and no versionString.
  if (!text || text->empty()) return v;
  v->versionString = text;
  const std::vector<std::string> p = splitAt(*text, "._");
  const size_t n = p.size();
  if (n > 0) v->major = numberOf(p[0]);
  if (n > 1) v->minor = numberOf(p[1]);
  if (n > 2) v->micro = numberOf(p[2]);
  // Without a fourth part the version counts as released, so "8.1" ranks above "8.1.0.beta".
  if (n < 4) {
    v->releaseStatus = kReleaseStatusRelease;
  } else if (n == 6) {
    v->releaseStatus = phaseOf(p[3] + "_" + p[4]);
    v->dateString = p[5];
  } else if (n == 5) {
    // Digits at the end are a date, as in "8.1.2.beta_20200101". Otherwise the "_" may have split
    // the phase itself, so "release_condidate" is put together again before matching.
    if (allDigits(p[4])) {
      v->dateString = p[4];
      v->releaseStatus = phaseOf(p[3]);
    } else {
      v->releaseStatus = phaseOf(p[3] + "_" + p[4]);
    }
  } else if (allDigits(p[n - 1])) {
    v->dateString = p[n - 1];
    v->releaseStatus = kReleaseStatusRelease;
  } else {
    v->releaseStatus = phaseOf(p[n - 1]);
  }
  return v;
}

std::optional<std::string> QZVersion::releaseStatusToString(int status) {
  switch (status) {
    case kReleaseStatusAlpha: return "Alpha";
    case kReleaseStatusBeta: return "Beta";
    case kReleaseStatusRC: return "RC";
    case kReleaseStatusRelease: return "";
    default: return std::nullopt;
  }
}

std::shared_ptr<QZVersion> QZVersion::initWithMajorMinorMicroReleaseStatusDateString(
    int major, int minor, int micro, int releaseStatus, const std::optional<std::string>& dateString) {
  auto v = std::make_shared<QZVersion>();
  v->major = major;
  v->minor = minor;
  v->micro = micro;
  v->releaseStatus = releaseStatus;
  v->dateString = dateString;
  // Beta with a date gives "1.2.3.Beta_20200101", which initWithVersionString reads back into the
  // same fields.
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
  if (auto phase = releaseStatusToString(releaseStatus)) text += "." + *phase;
  if (dateString) text += "_" + *dateString;
  v->versionString = text;
  return v;
}

// The first difference decides, so the phase matters only when all three numbers agree. Dates are
// ignored: two builds differing only there compare equal. An unknown phase, being -1, ranks
// lowest.
int QZVersion::compare(const QZVersion& o) const {
  const int mine[] = {major, minor, micro, releaseStatus};
  const int theirs[] = {o.major, o.minor, o.micro, o.releaseStatus};
  for (int i = 0; i < 4; ++i) {
    if (mine[i] > theirs[i]) return 1;
    if (mine[i] < theirs[i]) return -1;
  }
  return 0;
}

bool QZVersion::quickCompareVersionAVersionBResults(const std::optional<std::string>& a,
                                                    const std::optional<std::string>& b, int* result) {
  if (!a || a->empty() || !b || b->empty()) return false;
  int r = initWithVersionString(a)->compare(*initWithVersionString(b));
  if (result) *result = r;
  return true;
}

bool QZVersion::quickCompareVersionAVersionBResultsInRange(const std::optional<std::string>& a,
                                                           const std::optional<std::string>& b, int* result,
                                                           std::pair<unsigned, unsigned> range) {
  if (!a || a->empty() || !b || b->empty()) return false;
  const std::vector<std::string> pa = splitAt(*a, ".");
  std::vector<std::string> pb = splitAt(*b, ".");
  // Outside the range B takes A's parts, so only the range can differ.
  if (pb.size() > pa.size()) pb.resize(pa.size());
  for (unsigned i = 0; i < pb.size(); ++i) {
    // Subtracting after the lower-bound check avoids the wraparound that first + count could
    // suffer with a huge count. With "1.2.3", "1.5.9" and range {1, 1}, B becomes "1.5.3" and the
    // result is -1.
    const bool inside = i >= range.first && i - range.first < range.second;
    if (!inside) pb[i] = pa[i];
  }
  return quickCompareVersionAVersionBResults(joinWith(pa, '.'), joinWith(pb, '.'), result);
}

std::string QZVersion::description() const {
  return platform::format("major:%d,minor:%d,micro:%d,releaseStatus:%@,dataString:%@",
                          {major, minor, micro, std::to_string(releaseStatus), dateString});
}
