/*
 * Reads a news card as three nested levels: the card, its articles and their buttons. Each level's
 * reader is used by recordsOf for the level above, and each returns a default record for
 * non-dictionary input. Two tests on an article then tell how its picture name and title are
 * filled.
 */
#include "lorvist_common/net/MessageNewsDataModel.h"

using namespace PUXRecordReading;

namespace {
// A picture name with exactly this text counts as no picture.
constexpr const char* kNullText = "(null)";
}

std::shared_ptr<MessageTypeNewsEventsModel> MessageTypeNewsEventsModel::init() {
  return std::make_shared<MessageTypeNewsEventsModel>();
}

std::shared_ptr<MessageTypeNewsEventsModel> MessageTypeNewsEventsModel::initWithDictionary(const platform::Value& dict) {
  auto button = init();
  if (!dictionaryOf(dict)) return button;
  applyText(dict, "title", button->title());
  applyText(dict, "event", button->event());
  applyText(dict, "url", button->url());
  applyText(dict, "appid", button->appid());
  return button;
}

std::shared_ptr<MessageNewsEachDataModel> MessageNewsEachDataModel::init() {
  return std::make_shared<MessageNewsEachDataModel>();
}

std::shared_ptr<MessageNewsEachDataModel> MessageNewsEachDataModel::initWithDictionary(const platform::Value& dict) {
  auto article = init();
  if (!dictionaryOf(dict)) return article;
  applyText(dict, "date", article->date());
  applyText(dict, "name", article->name());
  applyText(dict, "text", article->text());
  applyText(dict, "title", article->title());
  applyText(dict, "url", article->url());
  applyText(dict, "appid", article->appId());
  // The key is the singular "button", though it holds a list; without one the article has no
  // buttons.
  if (auto buttons = recordsOf<MessageTypeNewsEventsModel>(dict, "button")) article->setButtons(std::move(*buttons));
  return article;
}

bool MessageNewsEachDataModel::hasHeaderPicture() const { return !name().empty() && name() != kNullText; }

// Title "A" with text "A" gives true, as does an empty title with any text; title "A" with an
// empty text gives false.
bool MessageNewsEachDataModel::isSubNews() const { return title() == text() || title().empty(); }

std::shared_ptr<MessageNewsDataModel> MessageNewsDataModel::init() { return std::make_shared<MessageNewsDataModel>(); }

std::shared_ptr<MessageNewsDataModel> MessageNewsDataModel::initWithDictionary(const platform::Value& dict) {
  auto news = init();
  if (!dictionaryOf(dict)) return news;
  // The articles come under "list", while the property is newslist.
  if (auto articles = recordsOf<MessageNewsEachDataModel>(dict, "list")) news->setNewslist(std::move(*articles));
  applyBool(dict, "todoNotify", news->todoNotify());
  applyInt(dict, "model", news->model());
  return news;
}
