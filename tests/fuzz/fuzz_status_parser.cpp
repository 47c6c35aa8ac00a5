// The microblog status parsers with any JSON answer: timelines, mentions,
// comments, group statuses and counts, one status or a list of them.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZParserManager.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"

// Hands the same JSON value to single-status and list readers alike, so an object also reaches
// code meant for lists and an array reaches code meant for one status. The results are dropped,
// because the target looks for crashes and not for wrong values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  const platform::Value& v = *value;
  auto parser = QZBaseParser::parserWithClass<QZStatusParser>();
  // The type is chosen by the caller and not by the JSON, so the same value is read under each of
  // these four.
  for (unsigned type : {0u, 1u, 2u, 3u}) {
    (void)parser->parseAsStatusType(v, type);
    (void)parser->parseAsStatusesType(v, type);
  }
  (void)parser->parseAsMentionMeStatus(v);
  (void)parser->parseAsMentionMeStatuses(v);
  (void)parser->parseAsCommentMeStatus(v);
  (void)parser->parseAsCommentMeStatuses(v);
  (void)parser->parseAsCommentStatus(v);
  (void)parser->parseAsCommentStatuses(v);
  (void)parser->parseAsGroupStatus(v);
  (void)parser->parseAsGroupStatuses(v);
  (void)parser->parseAsStatusCountsList(v);
  (void)QZBaseParser::parserWithClass<QZExtendStatusParser>()->parse(v);
  (void)QZBaseParser::parserWithClass<QZStatusExtraMessageParser>()->parse(v);
  return 0;
}
