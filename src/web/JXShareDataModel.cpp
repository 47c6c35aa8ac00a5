/*
 * Turns a dictionary of shared content into a model whose mediaObject is chosen by the share type.
 * Small readers leave a field's default in place when its key is missing or holds no text, so
 * incomplete input gives a partly filled model and not an error. The type is settled before the
 * switch, while the fields read around the switch are common to all kinds.
 */
#include "web/JXShareDataModel.h"

#include "lorvist_common/net/PUXBaseDataModel.h"

#include <cmath>
#include <cstdlib>

using platform::Value;
using PUXRecordReading::presentValue;

namespace {

// A text value under the key, else nothing (absent, null or another kind).
const std::string* usableText(const Value& dict, const char* key) {
  const Value* v = presentValue(dict, key);
  return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

void readText(const Value& dict, const char* key, std::string& field) {
  if (const std::string* text = usableText(dict, key)) field = *text;
}

// The integer of a number, or of a text that is a whole number.
std::optional<long long> integerOf(const Value& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Infinity, NaN and huge values have to go first, because casting them to long long would be
    // undefined. The cast then cuts the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(d) || std::fabs(d) > 1e15) return std::nullopt;
    return static_cast<long long>(d);
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  // Eighteen characters always fit a long long, so strtoll cannot overflow below.
  if (s.empty() || s.size() > 18) return std::nullopt;
  char* end = nullptr;
  long long n = std::strtoll(s.c_str(), &end, 10);
  // The whole text has to be used up: "12a" and "abc" give nothing, but " 3" gives 3 because
  // strtoll skips leading blanks.
  if (end == s.c_str() || *end != '\0') return std::nullopt;
  return n;
}

// Keeps empty parts: an empty text gives one empty string, and a separator at the end adds one.
// The separator must not be empty, or start would never advance.
std::vector<std::string> splitAtSeparator(const std::string& text) {
  std::vector<std::string> parts;
  const std::string separator = JXShareDataModel::kParticipantSeparator;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

void readNews(const Value& dict, JXShareNewsDataModel& news, bool withThumbURL) {
  readText(dict, "title", news.title);
  readText(dict, "content", news.content);
  readText(dict, "thumbData", news.thumbData);
  if (withThumbURL)
    if (const std::string* url = usableText(dict, "thumbURL")) news.thumbURL = *url;
  readText(dict, "webpageUrl", news.webpageUrl);
}

}  // namespace

int JXShareDataModel::shareTypeOf(const Value& dictionary) {
  if (!dictionary.is_object()) return 0;
  const Value* v = presentValue(dictionary, "shareType");
  auto n = v ? integerOf(*v) : std::nullopt;
  // Checked before narrowing to int, so 3000000000 gives 0 and not a wrapped number. The result 0
  // also stands for a missing or unreadable type.
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return 0;
  return static_cast<int>(*n);
}

std::shared_ptr<JXShareDataModel> JXShareDataModel::initWithDictionary(const Value& dictionary) {
  auto model = init();
  if (!dictionary.is_object()) return model;
  model->dictionary_ = dictionary;
  readText(dictionary, "appId", model->appId);
  readText(dictionary, "appName", model->appName);
  model->shareType = shareTypeOf(dictionary);
  switch (model->shareType) {
    case kText:
      // Without a usable text no media object is made and mediaObject keeps its default; a picture
      // works the same way. News and applications get an object even when all their fields are
      // missing.
      if (const std::string* text = usableText(dictionary, "text")) {
        auto media = std::make_shared<JXShareTextDataModel>();
        media->text = *text;
        model->mediaObject = media;
      }
      break;
    case kPicture:
      if (const std::string* data = usableText(dictionary, "imageData")) {
        auto media = std::make_shared<JXShareImageDataModel>();
        media->imageData = *data;
        model->mediaObject = media;
      }
      break;
    case kNews: {
      auto media = std::make_shared<JXShareNewsDataModel>();
      readNews(dictionary, *media, true);
      model->mediaObject = media;
      break;
    }
    case kApplication: {
      auto media = std::make_shared<JXShareApplicationDataModel>();
      readNews(dictionary, *media, false);
      readText(dictionary, "cellContent", media->cellContent);
      readText(dictionary, "sharedObject", media->sharedObject);
      readText(dictionary, "callbackUrl", media->callbackUrl);
      readText(dictionary, "lightAppId", media->lightAppId);
      model->mediaObject = media;
      break;
    }
    default: break;
  }
  readText(dictionary, "theme", model->theme);
  if (const std::string* ids = usableText(dictionary, "participantIds")) model->participantIds = splitAtSeparator(*ids);
  readText(dictionary, "system", model->system);
  return model;
}
