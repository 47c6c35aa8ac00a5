/*
 * Posts statuses, forwards and comments into groups and reads the answers back as status lists. A
 * plain post copies the query's draft, if it has one, into request parameters and sends its table
 * row. An upload first sends the draft's files one after another through a separate action,
 * gathers the returned ids in the draft, and then goes through that same plain post. Draft and
 * query are shared by all steps of a chain, so the next file starts only after the previous answer
 * has been handled.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceGroupStatusesActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

namespace {
using ServiceGroupStatusesActionHanderRow = QZServiceTableActionHander::Row;
using platform::Value;
constexpr const char* kServiceGroupStatusesActionHanderTag = "QZServiceGroupStatusesActionHander";

// Gives "a,b" for the ids a and b, and an empty string for no ids.
std::string serviceGroupStatusesActionHanderJoined(const std::vector<std::string>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
  return out;
}

// The file id an upload hands back, whichever text form it comes in.
std::optional<std::string> fileIdOf(const std::any& results) {
  // The pointer form of any_cast gives null for another type instead of throwing, so results of an
  // unexpected type, or none, end as no id. An empty string counts as no id too.
  if (const auto* s = std::any_cast<std::string>(&results)) return s->empty() ? std::nullopt : std::optional(*s);
  if (const auto* o = std::any_cast<std::optional<std::string>>(&results))
    if (*o && !(*o)->empty()) return *o;
  return std::nullopt;
}
}  // namespace

const QZServiceTableActionHander::Table& QZServiceGroupStatusesActionHander::serviceActionTable() {
  using H = QZServiceGroupStatusesActionHander;
  // Names matter beyond registration: postWithDraft looks up "comment", "repost" and "update" here
  // and dereferences the row unchecked. Rows with only a name have neither path nor reader.
  static const QZServiceTableActionHander::Table table = {
      {"comment", ServiceGroupStatusesActionHanderRow::Queue::Send, false, 3, "group/statuses/comment.json", ServiceGroupStatusesActionHanderRow::KeyFrom::None, nullptr,
       &H::commentStatusesOfAnswer, true},
      {"counts"},
      {"destroyById"},
      {"periodTimeline", ServiceGroupStatusesActionHanderRow::Queue::Receive, true, 3, "group/statuses/period_timeline.json", ServiceGroupStatusesActionHanderRow::KeyFrom::None,
       nullptr, &H::groupStatusesOfAnswer, true},
      {"periodTimelineByCursor"},
      {"repost", ServiceGroupStatusesActionHanderRow::Queue::Send, false, 3, "group/statuses/repost.json", ServiceGroupStatusesActionHanderRow::KeyFrom::None, nullptr,
       &H::repostStatusesOfAnswer, true},
      {"showById"},
      {"timeline"},
      {"timelineByCursor"},
      {"update", ServiceGroupStatusesActionHanderRow::Queue::Send, false, 3, "group/statuses/update.json", ServiceGroupStatusesActionHanderRow::KeyFrom::None, nullptr,
       &H::updatedStatusesOfAnswer, true},
      // The upload chains: every file through the upload action, then update
      // or comment (see uploadType).
      {"upload", ServiceGroupStatusesActionHanderRow::Queue::Send, false, 3, "group/statuses/update.json", ServiceGroupStatusesActionHanderRow::KeyFrom::None, nullptr,
       &H::updatedStatusesOfAnswer, true},
      {"uploadComment", ServiceGroupStatusesActionHanderRow::Queue::Send, false, 3, "group/statuses/comment.json", ServiceGroupStatusesActionHanderRow::KeyFrom::None, nullptr,
       &H::commentStatusesOfAnswer, true},
  };
  return table;
}

std::shared_ptr<QZServiceGroupStatusesActionHander> QZServiceGroupStatusesActionHander::init() {
  auto h = std::make_shared<QZServiceGroupStatusesActionHander>();
  h->registerActionTable();
  std::weak_ptr<QZServiceGroupStatusesActionHander> weak = h;
  // These three get their own closure so that the draft is bound before the row is sent. Capturing
  // the bare name pointer is sound because string literals live as long as the program.
  for (const char* name : {"comment", "repost", "update"})
    h->registerService(name, [weak, name](const InvokerPtr& invoker) {
      if (auto self = weak.lock()) self->postWithDraft(name, invoker);
    });
  // Both upload services run the same chain; the type picks only the post at its end.
  h->registerService("upload", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->uploadType(invoker, kUpdateType);
  });
  h->registerService("uploadComment", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->uploadType(invoker, kCommentType);
  });
  return h;
}

std::shared_ptr<QZDraft> QZServiceGroupStatusesActionHander::draftOfQuery(const std::shared_ptr<QZQuery>& query) {
  if (!query) return nullptr;
  return query->objectForExtensionClass<QZDraft>();
}

void QZServiceGroupStatusesActionHander::bindImageToQuery(const std::optional<std::string>& path,
                                                          const std::shared_ptr<QZQuery>& query) {
  // A missing path leaves the parameter as it was. Clearing it takes a direct set with nullopt, as
  // bindDraftToQuery does.
  if (path && query) query->setParameterFilePath(kFileKey, path);
}

void QZServiceGroupStatusesActionHander::bindDataToQuery(const std::optional<platform::Data>& data,
                                                         const std::shared_ptr<QZQuery>& query) {
  if (data && query) query->setParameterFileData(kFileKey, data);
}

void QZServiceGroupStatusesActionHander::bindDraftToQuery(const std::shared_ptr<QZDraft>& draft,
                                                          const std::shared_ptr<QZQuery>& query) {
  // Without a draft the query is left alone, so parameters the caller set by hand are sent as they
  // are.
  if (!draft || !query) return;
  // The uploaded ids go as "fileids"; the last step's file is not sent again.
  auto bindFiles = [&] {
    // With uploaded ids 11 and 12 this sends "11,12"; a draft without uploads sends an empty
    // string.
    query->setParameterStringValue("fileids", serviceGroupStatusesActionHanderJoined(*draft->uploadedImages()));
    query->setParameterFilePath(kFileKey, std::nullopt);
  };
  switch (draft->type) {
    case QZDraft::kComment:
    // Comment and reply share their parameters; "id" is the status and "cid" the comment being
    // answered.
    case QZDraft::kReply:
      bindFiles();
      query->setParameterStringValue("comment", draft->content);
      query->setParameterStringValue("id", draft->commentForStatusId);
      query->setParameterStringValue("cid", draft->commentForCommentId);
      query->setParameterStringValue("comment_ori", "0");
      break;
    // A forward takes no files, so bindFiles is not called and the query's file parameter stays as
    // it is.
    case QZDraft::kForward:
      query->setParameterStringValue("status", draft->content);
      query->setParameterStringValue("id", draft->forwardedStatusId);
      query->setParameterStringValue("is_comment", "0");
      break;
    case QZDraft::kNewStatus:
    case QZDraft::kNewStatusElsewhere:
      query->setParameterStringValue("group_id", draft->groupId);
      query->setParameterStringValue("status", draft->content);
      // The location parameters are set only when the draft has a location. The coordinates are
      // narrowed to float, which keeps about seven significant digits.
      if (draft->hasLoationInfo()) {
        query->setParameterFloatValue("lat", static_cast<float>(draft->coordinate.latitude));
        query->setParameterFloatValue("long", static_cast<float>(draft->coordinate.longitude));
        query->setParameterStringValue("address", draft->address);
      }
      bindFiles();
      break;
    default:
      break;
  }
}

std::any QZServiceGroupStatusesActionHander::statusesOfAnswerType(const QZServiceTableActionHander::Answer& answer, unsigned type) {
  if (!answer.hasJSON()) return {};
  // The parsers take lists, so a single status object is wrapped: {"id": 5} becomes [{"id": 5}].
  // An array passes unchanged, and another kind of JSON gives an empty result.
  Value list;
  if (answer.json->is_object())
    list = Value::array({*answer.json});
  else if (answer.json->is_array())
    list = *answer.json;
  else
    return {};
  auto parser = parserWithClass<QZStatusParser>();
  // The type selects the parser method. In each case a null list becomes an empty any, so callers
  // never get an any that holds a null pointer.
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case kRepostType:
      if (auto s = parser->parseAsStatusesType(list, type)) return s;
      return {};
    case 10:
      if (auto s = parser->parseAsMentionMeStatuses(list)) return s;
      return {};
    case 11:
      if (auto s = parser->parseAsCommentMeStatuses(list)) return s;
      return {};
    case kCommentType:
      if (auto s = parser->parseAsCommentStatuses(list)) return s;
      return {};
    default:
      return {};
  }
}

std::any QZServiceGroupStatusesActionHander::updatedStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return statusesOfAnswerType(answer, kUpdateType);
}
std::any QZServiceGroupStatusesActionHander::commentStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return statusesOfAnswerType(answer, kCommentType);
}
std::any QZServiceGroupStatusesActionHander::repostStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  return statusesOfAnswerType(answer, kRepostType);
}

std::any QZServiceGroupStatusesActionHander::groupStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  // The JSON goes to the parser as it came, without the wrapping done in statusesOfAnswerType.
  if (auto s = parserWithClass<QZStatusParser>()->parseAsGroupStatuses(*answer.json)) return s;
  return {};
}

void QZServiceGroupStatusesActionHander::postWithDraft(const std::string& serviceName, const InvokerPtr& invoker) {
  if (!invoker) return;
  // Binding must come before sending, since the row is sent with the query's parameters. After an
  // upload chain this step also swaps the last file for the list of ids.
  bindDraftToQuery(draftOfQuery(invoker->query()), invoker->query());
  sendRowInvoker(*rowNamed(serviceName), invoker);
}

// The upload chain, drawn in words. Its state is the draft's
// (`uploadIndex`, `uploadedImages`) and the query's current "pic":
//   start (uploadType)   -> resume index = uploaded ids - 1; files left ->
//                           file step, else final post
//   file step            -> upload at ++uploadIndex: a picture, or for a
//                           video draft its still frame (0) then the video
//                           (1); missing file -> ended
//   upload answered      -> invalid or without a file id -> ended; else the
//                           id is kept, progress posted, next file step or
//                           the final post
//   final post           -> update (type 1) or comment (type 30) with the
//                           draft bound; completes the caller
//   ended                -> the caller completes once with nothing; the
//                           draft stays resumable
void QZServiceGroupStatusesActionHander::uploadType(const InvokerPtr& invoker, unsigned type) {
  if (!invoker) return;
  auto draft = draftOfQuery(invoker->query());
  // With no draft there are no files to send, so the chain shrinks to its final post.
  if (!draft) {
    finalPostType(invoker, type);
    return;
  }
  // Resume after the last uploaded file: the count of ids, not the index
  // of a step that may have failed.
  draft->uploadIndex = static_cast<int>(draft->uploadedImages()->size()) - 1;
  // uploadIndex is the last file done. With three pictures and one id it is 0, and 0 < 2 sends
  // index 1 next; with three ids it is 2 and only the post remains. A draft without files has -1 <
  // -1, which is false, and is posted at once.
  if (draft->uploadIndex < filesToUpload(*draft) - 1)
    uploadFileType(invoker, type);
  else
    finalPostType(invoker, type);
}

int QZServiceGroupStatusesActionHander::filesToUpload(const QZDraft& draft) {
  // Pictures are counted from assetURLs, but their paths come from the draft's attachment
  // property. The two must match in length: with three URLs and two paths, index 2 finds no file
  // and the chain ends.
  return draft.hasVideo() ? 2 : static_cast<int>(draft.assetURLs.size());
}

std::optional<std::string> QZServiceGroupStatusesActionHander::fileOfDraftIndex(const QZDraft& draft, int index) {
  std::optional<std::string> path;
  if (draft.hasVideo() && index == 1) {
    path = draft.videoPath;
  } else {
    // A video draft's first picture is the still frame of its first
    // moment, written by the editor as the cover.
    const Value paths = draft.propertyForKey(kDraftImageAttachmentKey);
    // Checks the index against the list and the entry's type before reading, so a property that is
    // absent or of another form gives no path.
    if (paths.is_array() && index >= 0 && static_cast<size_t>(index) < paths.size() && paths[index].is_string())
      path = paths[index].get<std::string>();
  }
  // A path whose file has since been deleted counts as no file, which ends the chain before a
  // request is made.
  if (path && !platform::FileManager::fileExistsAtPath(*path)) path.reset();
  return path;
}

void QZServiceGroupStatusesActionHander::uploadFileType(const InvokerPtr& invoker, unsigned type) {
  // The draft is used unchecked here: callers must have made sure the query carries one, as
  // uploadType does.
  auto draft = draftOfQuery(invoker->query());
  // Moves on before the upload starts, so from here until the answer the index is one ahead of the
  // stored ids. Each failure path below takes that step back.
  const int index = ++draft->uploadIndex;
  const auto path = fileOfDraftIndex(*draft, index);
  if (!path) {
    platform::log::warning(kServiceGroupStatusesActionHanderTag, platform::format("[%d] %s no file to upload at index %d", {__LINE__, __func__, index}));
    --draft->uploadIndex;
    // Nothing was sent yet, so there is no request or response to hand to the caller.
    endChain(invoker, nullptr, nullptr);
    return;
  }
  // Each step reuses the same file parameter, so the new path replaces the previous file.
  bindImageToQuery(path, invoker->query());
  auto self = std::static_pointer_cast<QZServiceGroupStatusesActionHander>(shared_from_this());
  // The upload runs as a nested action on the caller's own query, with this handler as the sender.
  // The closure holds handler, invoker and draft strongly, so the chain lives on until the answer
  // comes.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(self), kUploadActionPath, invoker->query(), nullptr,
      [self, invoker, type, draft](const std::any& results, const std::shared_ptr<QZRequestWrapper>& request,
                                   const std::shared_ptr<QZResponseWrapper>& response) {
        const auto fileId = fileIdOf(results);
        // A valid response alone is not enough: without a file id the final post could not refer
        // to the file.
        if (!response || !response->isValidResponse() || !fileId) {
          // A cancelled upload is not logged, but it ends the chain like the other failures.
          if (response && !response->isCancelled())
            platform::log::info(kServiceGroupStatusesActionHanderTag, platform::format("[%d] %s -------%@",
                                                       {__LINE__, "uploadFileType", response->responseAsString()}));
          // A failed step leaves nothing counted for its file.
          --draft->uploadIndex;
          self->endChain(invoker, request, response);
          return;
        }
        platform::log::info(kServiceGroupStatusesActionHanderTag, platform::format("[%d] %s success = %@", {__LINE__, "uploadFileType", *fileId}));
        // The id is stored before anything else happens, because a later resume counts these ids.
        // As files go up one at a time, the ids keep the order of the files.
        draft->uploadedImages()->push_back(*fileId);
        self->postSendingProgress(draft);
        // The files are counted again after each answer. For a video draft, index 0 leads on to
        // the video at index 1, and index 1 leads to the final post.
        if (draft->uploadIndex < filesToUpload(*draft) - 1)
          self->uploadFileType(invoker, type);
        else
          self->finalPostType(invoker, type);
      });
}

void QZServiceGroupStatusesActionHander::postSendingProgress(const std::shared_ptr<QZDraft>& draft) {
  if (!draft) return;
  const double count = draft->hasVideo() ? 2.0 : static_cast<double>(draft->assetURLs.size());
  // The share of files uploaded: with four pictures and index 1 it is 2 / 4 = 0.5, and a video
  // draft goes from 0.5 to 1.0. A count of zero gives 1.0 and avoids a division by zero. The value
  // reaches 1.0 before the final post is sent, so it doesn't mean the status is published.
  const double progress = count > 0 ? (draft->uploadIndex + 1) / count : 1.0;
  // An id made from the draft's own, as the status has none from the server yet: draft 12 becomes
  // "temp_12".
  const std::string statusId = platform::format("temp_%ld", {static_cast<long>(draft->draftId())});
  // The draft goes by its id: the observers read the object as a JSON map.
  auto info = std::make_shared<Value>(Value{{"progress", progress}, {"statusId", statusId}, {"draft", draft->draftId()}});
  platform::NotificationCenter::defaultCenter().postNotification(kQZServiceStatusesProgressNotification, info);
}

void QZServiceGroupStatusesActionHander::finalPostType(const InvokerPtr& invoker, unsigned type) {
  // Only these two types lead to a post; another type would send nothing and leave the invoker
  // unfinished.
  if (type == kCommentType)
    postWithDraft("comment", invoker);
  else if (type == kUpdateType)
    postWithDraft("update", invoker);
}

void QZServiceGroupStatusesActionHander::endChain(const InvokerPtr& invoker,
                                                  const std::shared_ptr<QZRequestWrapper>& request,
                                                  const std::shared_ptr<QZResponseWrapper>& response) {
  // The empty result marks the failure. Ids already in the draft are left there, which lets a
  // later uploadType continue after them.
  didFinishInvokerResultsRequestResponse(invoker, {}, request, response);
}
