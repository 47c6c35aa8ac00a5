/*
 * Carries out the status services: timelines, comments, posts, counts, unread numbers and image
 * downloads. Each service name has a row in actionTable, and perform acts on that row by sending
 * one request, downloading an image, starting a chain of uploads or doing nothing. The row's
 * result kind picks the reader of the answer, and the result goes back through
 * didFinishInvokerResultsRequestResponse. Posts with files pass through startChain, which uploads
 * one file at a time and ends in finalPost or endChain; the draft attached to the query carries
 * the position from step to step.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpRequest.h"

using platform::Value;
using ServiceStatusesActionHanderRow = QZServiceRow;
using ServiceStatusesActionHanderQ = QZServiceQueue;
using F = QZServiceRow::Fill;
using ServiceStatusesActionHanderH = QZServiceStatusesActionHander;

namespace {

constexpr const char* kServiceStatusesActionHanderTag = "QZServiceStatusesActionHander";
// The mask of every row here that has a REST suffix; rows without one use 0, or 1 for statusImage.
constexpr unsigned kCommunity = 3;

std::shared_ptr<QZStatusParser> statusParser() { return QZServiceActionHander::parserWithClass<QZStatusParser>(); }

template <class List>
std::any listOrNothing(const List& list) {
  // A null list becomes an empty std::any, so a caller that tests for a value does not take a
  // wrapped null pointer for a result.
  return list ? std::any(list) : std::any();
}

// The ids "7" and "8" give "7,8"; no ids give an empty string.
std::string serviceStatusesActionHanderJoined(const std::vector<std::string>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
  return out;
}

// The map of a user timeline or a user list: the list under `key` of a map
// answer (a JSON array is the list itself), and the cursor unless it is -1.
template <class Parse>
std::any cursorPage(const std::optional<Value>& json, const char* key, Parse parse) {
  ServiceStatusesActionHanderH::ResultMap result;
  int cursor = -1;
  const Value* list = nullptr;
  if (json && json->is_object()) {
    // For {"users":[...],"next_cursor":20} and the key "users" the result holds "users" and
    // "nextCursor" 20. With a cursor of -1 it holds "users" alone.
    list = NSDictionary_QZ_Additions::objectNotNSNullForKey(*json, key);
    cursor = NSDictionary_QZ_Additions::integerForKey(*json, "next_cursor");
  } else if (json && json->is_array()) {
    // A bare array brings no cursor, so cursor keeps its -1 and "nextCursor" is left out.
    list = &*json;
  }
  // A list the parser turns down leaves the key out, but the map itself is still returned,
  // possibly empty. Callers have to look for the key and not only for a result.
  if (list)
    if (auto parsed = parse(*list)) result[key] = parsed;
  if (cursor != -1) result["nextCursor"] = cursor;
  return result;
}

// Parses off the main thread and hands the result back on it; an invalid
// response gives nothing at once.
void asyncParse(const std::shared_ptr<QZResponseWrapper>& response,
                std::function<std::any(const std::optional<Value>&)> reader, const ServiceStatusesActionHanderH::ResultBlock& completion) {
  if (!response || !response->isValidResponse()) {
    // Here completion runs on the calling thread before asyncParse returns, whereas a valid
    // response reaches it later on the main queue.
    if (completion) completion({});
    return;
  }
  platform::dispatch::globalQueue().async([response, reader = std::move(reader), completion] {
    std::any result = reader(response->responseAsJSONObject());
    // sync holds this worker until completion has run, which is what lets the block capture the
    // local result by reference. With async the local could be gone before the block used it.
    platform::dispatch::mainQueue().sync([&] {
      if (completion) completion(result);
    });
  });
}

}  // namespace

// The result kind picks the reader in perform. The number after it is the timeline type for
// kStatuses rows and the chain type for Chain rows: "mentions" has kStatuses and 10, so its answer
// ends in parseAsMentionMeStatuses. A final true marks rows that have the draft's fields copied
// into the query before sending.
const std::vector<QZServiceRow>& QZServiceStatusesActionHander::actionTable() {
  // The closures made in init and the completion in perform keep references and pointers to these
  // rows. The vector therefore has to stay static and must not change once built, or they would
  // dangle.
  static const std::vector<ServiceStatusesActionHanderRow> rows = {
      {"bulletins", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/notice_timeline.json", kStatuses, 4},
      {"commentById", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"commentByMe", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"commentDestory", ServiceStatusesActionHanderQ::Send, kCommunity, "statuses/comments/destory/%@.json", kCommentDestroyed, 0, F::Property,
       kCommentIdProperty},
      {"comment", ServiceStatusesActionHanderQ::Send, kCommunity, "statuses/comment.json", kStatuses, 30, F::None, nullptr, true},
      {"commentsByCursor", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/comments/cursor.json", kCommentList},
      {"commentsTimeline", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"commentsToMe", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/comments_to_me.json", kStatuses, 11},
      {"comments", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/comments.json", kCommentList},
      {"counts", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/counts.json", kCounts},
      {"destoryById", ServiceStatusesActionHanderQ::Send, kCommunity, "statuses/destroy/%@.json", kValidity, 0, F::Property, kStatusIdProperty},
      {"followersById", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"followers", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/followers.json", kUserList},
      {"forwards", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/forwards/%@.json", kStatuses, 0, F::Parameter, "id"},
      {"friendsById", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"friendsTimelineByCursor", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"friendsTimeline", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/friends_timeline.json", kStatuses, 2},
      {"friends", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/friends.json", kUserList},
      {"hotComments", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/hotcmt.json", kStatuses, 3},
      {"mentions", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/mentions.json", kStatuses, 10},
      {"publicTimeline", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/public_timeline.json", kStatuses, 1},
      {"reply", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"repost", ServiceStatusesActionHanderQ::Send, kCommunity, "statuses/repost.json", kStatuses, 1024, F::None, nullptr, true},
      {"resetCount", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"retweetById", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"search", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/search.json", kStatuses, 0},
      {"sharesignin", ServiceStatusesActionHanderQ::Send, kCommunity, "attendance/share_sign.json", kShareSignIn, 0, F::None, nullptr, true},
      {"sharesigninupload", ServiceStatusesActionHanderQ::Chain, 0, nullptr, kNothing, kChainShareSignIn},
      {"showById", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/show/%@.json", kSingleStatus, 0, F::Property, kStatusIdProperty},
      {"statusImage", ServiceStatusesActionHanderQ::Transfer, 1, nullptr, kStatusImage},
      {"timelineById", ServiceStatusesActionHanderQ::None, 0, nullptr, kNothing},
      {"unread", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/v4/unread.json", kUnread},
      {"update", ServiceStatusesActionHanderQ::Send, kCommunity, "statuses/update.json", kStatuses, 1, F::None, nullptr, true},
      {"uploadComment", ServiceStatusesActionHanderQ::Chain, 0, nullptr, kNothing, kChainComment},
      {"upload", ServiceStatusesActionHanderQ::Chain, 0, nullptr, kNothing, kChainUpdate},
      {"userTimelineByCursor", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/user_timeline/cursor.json", kUserTimeline},
      {"userTimeline", ServiceStatusesActionHanderQ::Receive, kCommunity, "statuses/user_timeline.json", kUserTimeline},
  };
  return rows;
}

std::shared_ptr<QZServiceStatusesActionHander> QZServiceStatusesActionHander::init() {
  auto h = std::make_shared<QZServiceStatusesActionHander>();
  // The registered closures hold the handler weakly. A strong pointer kept inside the handler's
  // own registrations would form a cycle and keep it from being released.
  std::weak_ptr<QZServiceStatusesActionHander> weak = h;
  for (const ServiceStatusesActionHanderRow& row : actionTable())
    h->registerService(row.serviceName, [weak, &row](const InvokerPtr& invoker) {
      if (auto self = weak.lock()) self->perform(row, invoker);
    });
  return h;
}

// Works only on a handler owned by a shared_ptr, as init makes it; otherwise shared_from_this
// throws std::bad_weak_ptr.
std::shared_ptr<QZServiceStatusesActionHander> QZServiceStatusesActionHander::self() {
  return std::static_pointer_cast<QZServiceStatusesActionHander>(shared_from_this());
}

std::shared_ptr<QZDraft> QZServiceStatusesActionHander::draftOfQuery(const std::shared_ptr<QZQuery>& query) {
  // The draft is fetched from the query again at each step, so the invoker is all that has to be
  // passed along a chain.
  return query ? query->objectForExtensionClass<QZDraft>() : nullptr;
}

// ---- one request -------------------------------------------------------------

void QZServiceStatusesActionHander::perform(const ServiceStatusesActionHanderRow& row, const InvokerPtr& invoker) {
  // A row with queue None sends nothing and reports nothing back to the invoker.
  if (!invoker || row.queue == ServiceStatusesActionHanderQ::None) return;
  // Chain and image rows have to leave before sendRow, which would send them as a plain GET with
  // an empty suffix.
  if (row.queue == ServiceStatusesActionHanderQ::Chain) return startChain(invoker, row.type);
  if (row.result == kStatusImage) return statusImage(invoker);
  const auto& query = invoker->query();
  // Binding has to come before sendRow, since the request takes its parameters from the query.
  // Without a draft the parameters stay as the caller set them.
  if (row.bindsDraft) bindDraftToQuery(draftOfQuery(query), query);
  auto handler = self();
  const ServiceStatusesActionHanderRow* r = &row;
  // The completion holds both handler and invoker, so they live until the answer has been read.
  auto completion = [handler, invoker, r](const std::shared_ptr<QZRequestWrapper>& request,
                                          const std::shared_ptr<QZResponseWrapper>& response, bool) {
    auto finish = [handler, invoker, request, response](const std::any& results) {
      handler->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
    };
    const bool valid = response && response->isValidResponse();
    // The JSON is read on demand, in the branches that parse right here. The _asyncParse branches
    // take the response itself and read its JSON off the main thread.
    auto json = [&] { return valid ? response->responseAsJSONObject() : std::nullopt; };
    switch (r->result) {
      case kStatuses: return _asyncParseStatusesTypeCompletionBlock(response, r->type, finish);
      case kCommentList: return _asyncParseCommentStatusesCompletionBlock(response, finish);
      case kUserTimeline: return _asyncParseUserTimelineStatusesCompletionBlock(response, finish);
      case kUserList: return _asyncParseUsersCompletionBlock(response, finish);
      case kCounts: return _asyncParseStatusCountsCompletionBlock(response, finish);
      // An invalid response counts as not deleted; a valid one must also confirm the deletion in
      // its "result" entry.
      case kCommentDestroyed: return finish(valid ? commentDestroyedOfJSON(json()) : std::any(false));
      // Here a valid response is enough, and the body is not looked at.
      case kValidity: return finish(valid);
      // An unreadable answer says nothing about the status: it still exists.
      case kSingleStatus: return finish(singleStatusOfJSON(json()));
      case kUnread: return finish(valid ? unreadOfJSON(json()) : std::any());
      case kShareSignIn: return finish(valid ? shareSignInOfJSON(json()) : std::any());
      default: return finish({});
    }
  };
  QZServiceRowTable::sendRow(*this, row, invoker, completion);
}

void QZServiceStatusesActionHander::statusImage(const InvokerPtr& invoker) {
  const auto& query = invoker->query();
  // propertyText also gives nothing for a null query, so the check below covers the later uses of
  // query as well.
  auto url = QZServiceRowTable::propertyText(query, kURLProperty);
  // Without an address there is nothing to download.
  if (!url || url->empty()) return;
  auto size = query->objectForExtensionClass<QZImageSize>();
  const unsigned cacheType = static_cast<unsigned>(platform::intOf(query->propertyForKey(kCacheTypeProperty)));
  Value userInfo = query->propertyForKey(kUserInfoProperty);
  // The mask is set without a suffix, and the full address from the query is put in place
  // afterwards.
  invoker->configWithMaskServiceURL(1, std::nullopt);
  invoker->resetRequestURL(url);
  // The last argument, the completion, is null: this method does not read the answer, unlike the
  // requests sent by perform.
  doTransferIsGetConfigBlockDidCompleteBlock(
      invoker, true,
      [size, cacheType, userInfo](const std::shared_ptr<QZRequestWrapper>& wrapper,
                                  const std::shared_ptr<platform::net::HttpRequest>& request) {
        // size is null when the query carries no QZImageSize and is passed on all the same, while
        // userInfo is added only when it is set.
        wrapper->addUserInfoWithObjectForKey(size, QZRequestTransferQueue::kScaleSizeKey);
        wrapper->addUserInfoWithObjectForKey(true, QZRequestTransferQueue::kIsRequestImageSourceKey);
        wrapper->addUserInfoWithObjectForKey(cacheType, QZRequestTransferQueue::kImageCropTypeKey);
        if (!userInfo.is_null()) wrapper->addUserInfoWithObjectForKey(userInfo, QZRequestTransferQueue::kCustomUserInfoKey);
        wrapper->setIsDownload(true);
        request->setDownloadDestinationPath(wrapper->downloadTemporaryPath());
      },
      nullptr);
}

// ---- draft binding -------------------------------------------------------------

void QZServiceStatusesActionHander::bindDraftToQuery(const std::shared_ptr<QZDraft>& draft,
                                                     const std::shared_ptr<QZQuery>& query) const {
  if (!draft || !query) return;
  // The draft type decides the parameter names: the text goes out as "status" for new statuses and
  // forwards, and as "comment" for comments and replies.
  switch (draft->type) {
    case QZDraft::kNewStatus:
    case QZDraft::kNewStatusElsewhere:
      query->setParameterStringValue("fileids", serviceStatusesActionHanderJoined(*draft->uploadedImages()));
      // The upload steps put the path of each file into "pic" of this same query. It is set to
      // nothing here so that the final post carries the ids and not the last file again.
      query->setParameterFilePath("pic", std::nullopt);
      query->setParameterStringValue("status", draft->content);
      if (draft->hasLoationInfo()) {
        // The cast rounds the coordinate: between 64 and 128 degrees, neighbouring float values
        // lie about 0.0000076 apart.
        query->setParameterFloatValue("lat", static_cast<float>(draft->coordinate.latitude));
        query->setParameterFloatValue("long", static_cast<float>(draft->coordinate.longitude));
        query->setParameterStringValue("address", draft->address);
      }
      break;
    case QZDraft::kForward:
      query->setParameterStringValue("status", draft->content);
      // For a forward "id" names the forwarded status, while for a comment it names the status
      // commented on.
      query->setParameterStringValue("id", draft->forwardedStatusId);
      query->setParameterStringValue("is_comment", std::string("0"));
      break;
    case QZDraft::kComment:
    case QZDraft::kReply:
      query->setParameterStringValue("fileids", serviceStatusesActionHanderJoined(*draft->uploadedImages()));
      query->setParameterFilePath("pic", std::nullopt);
      query->setParameterStringValue("comment", draft->content);
      query->setParameterStringValue("id", draft->commentForStatusId);
      query->setParameterStringValue("comment_ori", std::string("0"));
      // "cid" is set only when the draft names a comment to answer; a comment on the status itself
      // leaves it alone.
      if (draft->commentForCommentId) query->setParameterStringValue("cid", draft->commentForCommentId);
      break;
    default: break;
  }
}

// Without a path the query keeps the "pic" it has; clearing it is left to bindDraftToQuery.
void QZServiceStatusesActionHander::bindDataToQuery(const std::optional<std::string>& path,
                                                    const std::shared_ptr<QZQuery>& query) const {
  if (path && query) query->setParameterFilePath("pic", path);
}

// ---- posting with uploads ---------------------------------------------------------
//
// The chain's position lives in the draft, so a second send of the same
// draft goes on where the first stopped:
//   start       index := number of uploaded ids - 1, then
//               video draft, fewer than 2 ids   -> video step
//               video draft, cover and video up -> final post
//               index < pictures - 1            -> picture step
//               otherwise                       -> final post
//   step        index += 1; the file at the index ("draftImageAttachment",
//               or the video file for a video's index 1) is uploaded;
//               no such file                    -> end, no result
//   uploaded    the id is appended, progress is posted, then the next
//               step or the final post
//   failed      (invalid answer, or no file id) -> end, no result
// The final post (update, comment, sharesignin) binds the draft once more,
// sending the ids as "fileids", and its completion ends the chain.

void QZServiceStatusesActionHander::upload(const InvokerPtr& invoker) { startChain(invoker, kChainUpdate); }
void QZServiceStatusesActionHander::uploadComment(const InvokerPtr& invoker) { startChain(invoker, kChainComment); }
void QZServiceStatusesActionHander::sharesigninupload(const InvokerPtr& invoker) {
  startChain(invoker, kChainShareSignIn);
}

void QZServiceStatusesActionHander::startChain(const InvokerPtr& invoker, unsigned type) {
  if (!invoker) return;
  const auto& query = invoker->query();
  auto draft = draftOfQuery(query);
  // The uploads of a comment run on this same query, so its parameters are set before the first of
  // them. perform binds the draft again before the post, when the list of ids is complete.
  if (type == kChainComment) bindDraftToQuery(draft, query);
  // Without a draft there is nothing to upload, and the query goes out with the parameters the
  // caller gave it.
  if (!draft || !query) return finalPost(invoker, type);
  // Resumed from the ids actually uploaded: after a failed upload the index
  // already points at the file that did not go up.
  draft->uploadIndex = static_cast<int>(draft->uploadedImages()->size()) - 1;
  if (draft->hasVideo()) {
    // A video draft needs two files, the cover at index 0 and the video at index 1, so an index of
    // 1 means both are up.
    if (draft->uploadIndex >= 1) return finalPost(invoker, type);
    return uploadVideoType(invoker, type);
  }
  // The cast to int keeps the arithmetic signed. A draft with no pictures and no ids compares -1 <
  // -1, which is false, and is posted directly; an unsigned size minus 1 would wrap to a huge
  // number and start an upload.
  if (draft->uploadIndex < static_cast<int>(draft->assetURLs.size()) - 1) return uploadImagesType(invoker, type);
  finalPost(invoker, type);
}

void QZServiceStatusesActionHander::uploadImagesType(const InvokerPtr& invoker, unsigned type) {
  auto draft = draftOfQuery(invoker->query());
  if (!draft) return endChain(invoker, nullptr, nullptr);
  // The index moves on before the upload starts, so while a file is under way it names that file.
  // The completion in uploadStep and postSendingProgress both count on this.
  draft->uploadIndex += 1;
  // The number of steps comes from assetURLs, but the files come from this property. If it holds
  // fewer entries, or one that is not text, file stays unset and uploadStep ends the chain without
  // posting.
  const Value files = draft->propertyForKey(kDraftImageAttachmentProperty);
  const int index = draft->uploadIndex;
  std::optional<std::string> file;
  if (files.is_array() && index >= 0 && static_cast<size_t>(index) < files.size() && files[index].is_string())
    file = files[index].get<std::string>();
  uploadStep(invoker, type, false, file);
}

void QZServiceStatusesActionHander::uploadVideoType(const InvokerPtr& invoker, unsigned type) {
  auto draft = draftOfQuery(invoker->query());
  if (!draft) return endChain(invoker, nullptr, nullptr);
  draft->uploadIndex += 1;
  std::optional<std::string> file;
  // Step 0 sends the cover, taken from the first attachment, and step 1 the video file. Any other
  // index leaves file unset, which ends the chain.
  if (draft->uploadIndex == 0) {
    const Value files = draft->propertyForKey(kDraftImageAttachmentProperty);
    if (files.is_array() && !files.empty() && files[0].is_string()) file = files[0].get<std::string>();
  } else if (draft->uploadIndex == 1) {
    file = draft->videoPath;
  }
  uploadStep(invoker, type, true, file);
}

// Sends one file for either kind of chain; video decides which step follows and which index is the
// last. The next step starts only from this upload's completion, so the files go up one after
// another and their ids are stored in file order.
void QZServiceStatusesActionHander::uploadStep(const InvokerPtr& invoker, unsigned type, bool video,
                                               const std::optional<std::string>& file) {
  auto draft = draftOfQuery(invoker->query());
  if (!file || file->empty()) {
    platform::log::debug(kServiceStatusesActionHanderTag, platform::format("[%d] %s no file for upload index %d",
                                                {__LINE__, "uploadStep", draft ? draft->uploadIndex : -1}));
    return endChain(invoker, nullptr, nullptr);
  }
  // Each step overwrites the path left in "pic" by the step before.
  bindDataToQuery(file, invoker->query());
  auto handler = self();
  const char* step = video ? "uploadVideoType" : "uploadImagesType";
  // The handler is the sender: cancelling the caller's requests leaves a
  // running upload of the chain alone.
  auto upload = QZServiceActionInvoker::invokerWithSenderServiceFullyPathQuery(handler, std::string(kUploadActionPath),
                                                                               invoker->query());
  // The upload has an invoker of its own, so its result does not reach the caller as the result of
  // the post. The caller's invoker is captured and finished later by finalPost or endChain.
  upload->setDidCompleteBlock([handler, invoker, draft, type, video, step](
                                  const std::any& result, const std::shared_ptr<QZRequestWrapper>& request,
                                  const std::shared_ptr<QZResponseWrapper>& response) {
    if (!response || !response->isValidResponse()) return handler->endChain(invoker, request, response);
    // The pointer form of any_cast gives null for an empty result or another type, where the value
    // form would throw.
    const auto* fileId = std::any_cast<std::string>(&result);
    if (!fileId) {
      // Answered, but without a file id: the post must not go out (nor
      // count as sent) without its file.
      platform::log::debug(kServiceStatusesActionHanderTag, platform::format(video ? "[%d] %s -------%@" : "[%d] %s %@",
                                                  {__LINE__, step, response->responseAsString()}));
      return handler->endChain(invoker, request, response);
    }
    if (video)
      platform::log::debug(kServiceStatusesActionHanderTag,
                           platform::format("[%d] %s success = %@", {__LINE__, step, response->responseAsString()}));
    // The id has to be stored before the next step is chosen: startChain works out where to resume
    // from the number of ids, and the final post sends exactly this list.
    draft->uploadedImages()->push_back(*fileId);
    postSendingProgress(draft);
    // With three pictures last is 2: after index 1 another step follows, and after index 2 the
    // post goes out. For a video the last index is 1 whatever assetURLs holds.
    const int last = video ? 1 : static_cast<int>(draft->assetURLs.size()) - 1;
    if (draft->uploadIndex < last)
      return video ? handler->uploadVideoType(invoker, type) : handler->uploadImagesType(invoker, type);
    handler->finalPost(invoker, type);
  });
  // The completion block has to be in place before this call, or an early answer would find
  // nothing to carry the chain on.
  QZDudizServicesContext::defaultContext()->serviceActionExecutor()->execute(upload);
  // An upload that could not be routed would leave the caller waiting for good.
  if (!upload->hasRequestWrapper()) {
    platform::log::debug(kServiceStatusesActionHanderTag, platform::format("[%d] %s the upload was not sent", {__LINE__, step}));
    endChain(invoker, nullptr, nullptr);
  }
}

// The post goes back through perform with the row of the plain service, so draft binding, mask and
// reader are the same as for a direct call. Those rows are on the Send queue and thus cannot start
// another chain. Any type other than the comment and share sign-in chains is posted as "update".
void QZServiceStatusesActionHander::finalPost(const InvokerPtr& invoker, unsigned type) {
  const char* service = type == kChainComment ? "comment" : type == kChainShareSignIn ? "sharesignin" : "update";
  for (const ServiceStatusesActionHanderRow& row : actionTable())
    if (std::string(row.serviceName) == service) return perform(row, invoker);
}

// Tells the caller that the chain stopped, with an empty result. request and response are null
// when no upload was sent. The ids gathered so far stay in the draft, so a later send can resume
// from them.
void QZServiceStatusesActionHander::endChain(const InvokerPtr& invoker, const std::shared_ptr<QZRequestWrapper>& request,
                                             const std::shared_ptr<QZResponseWrapper>& response) {
  didFinishInvokerResultsRequestResponse(invoker, {}, request, response);
}

void QZServiceStatusesActionHander::postSendingProgress(const std::shared_ptr<QZDraft>& draft) {
  if (!draft) return;
  // The index counts from 0, so adding 1 gives the number of files done. After the second of four
  // pictures progress is 2 / 4 = 0.5, and after the cover of a video it is 1 / 2 = 0.5.
  const float done = static_cast<float>(draft->uploadIndex + 1);
  const unsigned pictures = static_cast<unsigned>(draft->assetURLs.size());
  // A draft without pictures divides by 1, which avoids a division by zero.
  const float progress = draft->hasVideo() ? done / 2.0f : done / static_cast<float>(pictures ? pictures : 1u);
  auto map = std::make_shared<Value>(Value::object());
  (*map)["progress"] = static_cast<double>(progress);
  (*map)["statusId"] = platform::format(kTemporaryStatusIdFormat, {static_cast<long>(draft->draftId())});
  // The draft by its id: a notification's map holds plain values only.
  (*map)["draft"] = draft->draftId();
  platform::NotificationCenter::defaultCenter().postNotification(kQZServiceStatusesProgressNotification, map);
}

// ---- readers ------------------------------------------------------------------------

std::any QZServiceStatusesActionHander::statusesOfJSON(const std::optional<Value>& json, unsigned type) {
  if (!json) return {};
  // A single status object is wrapped in a list of one, so an answer with one status goes through
  // the same parsers as a timeline.
  Value list = Value::array();
  if (json->is_object())
    list.push_back(*json);
  else if (json->is_array())
    list = *json;
  else
    return {};
  auto parser = statusParser();
  // The cases match the types used by the kStatuses rows of actionTable. A new type there needs a
  // case here too, or its answers give an empty result.
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 1024: return listOrNothing(parser->parseAsStatusesType(list, type));
    case 10: return listOrNothing(parser->parseAsMentionMeStatuses(list));
    case 11: return listOrNothing(parser->parseAsCommentMeStatuses(list));
    case 30: return listOrNothing(parser->parseAsCommentStatuses(list));
    default: return {};
  }
}

// The type of the result follows the shape of the answer: an array gives the list itself, an
// object gives a ResultMap with "comments" and "nextCursor". A caller has to check which of the
// two it holds before casting.
std::any QZServiceStatusesActionHander::commentStatusesOfJSON(const std::optional<Value>& json) {
  if (!json) return {};
  auto parser = statusParser();
  if (json->is_array()) return listOrNothing(parser->parseAsCommentStatuses(*json));
  if (!json->is_object()) return {};
  ResultMap result;
  if (const Value* comments = NSDictionary_QZ_Additions::objectNotNSNullForKey(*json, "comments"))
    if (auto list = parser->parseAsCommentStatuses(*comments)) result["comments"] = list;
  // The cursor goes into the map as it is, -1 included, whereas cursorPage leaves that value out.
  result["nextCursor"] = NSDictionary_QZ_Additions::integerForKey(*json, "next_cursor");
  return result;
}

std::any QZServiceStatusesActionHander::userTimelineOfJSON(const std::optional<Value>& json) {
  // A cursor that names no page (text, below -1, past the integer range)
  // makes the whole page unreadable: a list paged by it could never end.
  if (json && json->is_object())
    if (const Value* cursor = platform::find(*json, "next_cursor"); cursor && !cursor->is_null()) {
      // The unsigned check has to come first. Read as long long, 18446744073709551615 would turn
      // into -1 and pass the range test below as a valid cursor.
      const bool whole = cursor->is_number_integer() && !(cursor->is_number_unsigned() && cursor->get<unsigned long long>() > INT_MAX);
      // Cursors of -1, 0 and 2147483647 pass; -2, 2147483648, 1.5 and "20" return an empty map
      // with neither "statuses" nor "nextCursor". A missing or null cursor does not get this far.
      if (!whole || cursor->get<long long>() < -1 || cursor->get<long long>() > INT_MAX) return ResultMap{};
    }
  std::any page =
      cursorPage(json, "statuses", [](const Value& list) { return statusParser()->parseAsStatusesType(list, 0); });
  // An empty list is a page too (the user has no statuses), not a missing one.
  const Value* list = json && json->is_object() ? platform::find(*json, "statuses") : nullptr;
  // This fills the gap when the parser gave null for an array in an object answer. A cursor that
  // cursorPage stored stays in the map beside the empty list.
  if (auto* map = std::any_cast<ResultMap>(&page); map && list && list->is_array() && !map->count("statuses"))
    (*map)["statuses"] = std::make_shared<std::vector<std::shared_ptr<QZStatus>>>();
  return page;
}

std::any QZServiceStatusesActionHander::usersOfJSON(const std::optional<Value>& json) {
  // Pages of users share the map shape of the user timeline but skip its cursor check, and a list
  // that cannot be parsed leaves "users" out.
  return cursorPage(json, "users", [](const Value& list) {
    return QZServiceActionHander::parserWithClass<QZUserParser>()->parseAsUserListSimple(list);
  });
}

std::any QZServiceStatusesActionHander::statusCountsOfJSON(const std::optional<Value>& json) {
  if (!json) return {};
  return listOrNothing(statusParser()->parseAsStatusCountsList(*json));
}

std::any QZServiceStatusesActionHander::singleStatusOfJSON(const std::optional<Value>& json) {
  ResultMap result;
  bool exists = true;
  if (json) {
    // A "status" of 404 in the body is the only thing that sets "isExist" to false. Other JSON
    // adds the parsed status if there is one, and no JSON at all gives "isExist" true on its own.
    if (NSDictionary_QZ_Additions::integerForKey(*json, "status") == 404)
      exists = false;
    else if (auto status = statusParser()->parseAsStatusType(*json, 0))
      result["status"] = status;
  }
  result["isExist"] = exists;
  return result;
}

std::any QZServiceStatusesActionHander::commentDestroyedOfJSON(const std::optional<Value>& json) {
  // The result is a bool in every case, with missing JSON giving false.
  return json && NSDictionary_QZ_Additions::boolForKey(*json, "result");
}

std::any QZServiceStatusesActionHander::shareSignInOfJSON(const std::optional<Value>& json) {
  // The result is true or empty, but not false: an answer without success looks the same to the
  // caller as one without JSON.
  if (json && NSDictionary_QZ_Additions::boolForKey(*json, "success")) return true;
  return {};
}

std::any QZServiceStatusesActionHander::unreadOfJSON(const std::optional<Value>& json) {
  if (!json) return {};
  auto unread = QZServiceActionHander::parserWithClass<QZCompositeParser>()->parseAsUnread(*json);
  return unread ? std::any(unread) : std::any();
}

// type is captured by value, because the reader runs on another queue after this method has
// returned.
void QZServiceStatusesActionHander::_asyncParseStatusesTypeCompletionBlock(
    const std::shared_ptr<QZResponseWrapper>& response, unsigned type, const ResultBlock& completion) {
  asyncParse(response, [type](const std::optional<Value>& json) { return statusesOfJSON(json, type); }, completion);
}

void QZServiceStatusesActionHander::_asyncParseStatusCountsCompletionBlock(
    const std::shared_ptr<QZResponseWrapper>& response, const ResultBlock& completion) {
  asyncParse(response, statusCountsOfJSON, completion);
}

// completion can receive three things: a list, a ResultMap, or an empty std::any when the response
// is invalid or its JSON is neither array nor object.
void QZServiceStatusesActionHander::_asyncParseCommentStatusesCompletionBlock(
    const std::shared_ptr<QZResponseWrapper>& response, const ResultBlock& completion) {
  asyncParse(response, commentStatusesOfJSON, completion);
}

// An invalid response gives completion an empty std::any, while a valid one with an unusable
// cursor gives an empty ResultMap.
void QZServiceStatusesActionHander::_asyncParseUserTimelineStatusesCompletionBlock(
    const std::shared_ptr<QZResponseWrapper>& response, const ResultBlock& completion) {
  asyncParse(response, userTimelineOfJSON, completion);
}

// A valid response gives completion a ResultMap even when it held no users; only an invalid one
// gives an empty std::any.
void QZServiceStatusesActionHander::_asyncParseUsersCompletionBlock(const std::shared_ptr<QZResponseWrapper>& response,
                                                                    const ResultBlock& completion) {
  asyncParse(response, usersOfJSON, completion);
}
