/*
 * Serves group requests in two ways. Services with a path in the table are sent by the base class,
 * and where a row names a reader, that static function turns the answer into a group, a list of
 * groups or a dictionary of members. The avatar has no path: init gives it a closure of its own,
 * and groupAvatar takes the URL and scale size from the query and starts a file download.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceGroupActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZGroupParser.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/net/HttpRequest.h"

namespace {
using ServiceGroupActionHanderRow = QZServiceTableActionHander::Row;
using platform::Value;
namespace ServiceGroupActionHanderD = NSDictionary_QZ_Additions;
}  // namespace

const QZServiceTableActionHander::Table& QZServiceGroupActionHander::serviceActionTable() {
  using H = QZServiceGroupActionHander;
  static const QZServiceTableActionHander::Table table = {
      {"details", ServiceGroupActionHanderRow::Queue::Receive, true, 3, "group/detail.json", ServiceGroupActionHanderRow::KeyFrom::None, nullptr, &H::groupOfAnswer},
      {"joined", ServiceGroupActionHanderRow::Queue::Receive, true, 3, "group/joined.json", ServiceGroupActionHanderRow::KeyFrom::None, nullptr, &H::groupsOfAnswer,
       true},
      // Its answer is dropped.
      {"list", ServiceGroupActionHanderRow::Queue::Receive, true, 3, "group/list.json"},
      {"members", ServiceGroupActionHanderRow::Queue::Receive, true, 3, "group/members.json", ServiceGroupActionHanderRow::KeyFrom::None, nullptr,
       &H::membersOfAnswer, true},
      // A GET on the transfer queue to the memo property "url"; see groupAvatar.
      {"groupAvatar", ServiceGroupActionHanderRow::Queue::Transfer, true, 1},
  };
  return table;
}

std::shared_ptr<QZServiceGroupActionHander> QZServiceGroupActionHander::init() {
  auto h = std::make_shared<QZServiceGroupActionHander>();
  h->registerActionTable();
  std::weak_ptr<QZServiceGroupActionHander> weak = h;
  // The avatar needs its own closure because its address comes from the query and not from its
  // row.
  h->registerService("groupAvatar", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->groupAvatar(invoker);
  });
  return h;
}

void QZServiceGroupActionHander::groupAvatar(const InvokerPtr& invoker) {
  if (!invoker) return;
  const auto url = textPropertyOfQuery(invoker->query(), kURLKey);
  // Stays null when the query is missing or has no size object; the download starts all the same,
  // with a null size in the wrapper's user info.
  std::shared_ptr<QZImageSize> size;
  if (invoker->query()) size = invoker->query()->objectForExtensionClass<QZImageSize>();
  // The lookup is dereferenced unchecked, so the table must keep a row of exactly this name; its
  // mask and GET flag are used below.
  const QZServiceTableActionHander::Row& row = *rowNamed("groupAvatar");
  invoker->configWithMaskServiceURL(row.mask, std::nullopt);
  // The picture's full address goes in here, after the configuration was made without a service
  // URL.
  invoker->resetRequestURL(url);
  doTransferIsGetConfigBlockDidCompleteBlock(
      invoker, row.isGet,
      [size](const std::shared_ptr<QZRequestWrapper>& wrapper, const std::shared_ptr<platform::net::HttpRequest>& request) {
        wrapper->addUserInfoWithObjectForKey(size, QZDudizServicesImpl::kScaleSizeKey);
        wrapper->addUserInfoWithObjectForKey(true, QZDudizServicesImpl::kIsRequestImageSourceKey);
        wrapper->addUserInfoWithObjectForKey(QZDudizServicesImpl::kAvatarCropType, QZDudizServicesImpl::kImageCropTypeKey);
        wrapper->setIsDownload(true);
        request->setDownloadDestinationPath(wrapper->downloadTemporaryPath());
      },
      nullptr);
}

std::any QZServiceGroupActionHander::groupOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  // The parser reads lists, so the single object is wrapped first: {"id": 7} becomes [{"id": 7}],
  // and the first parsed group is the result.
  auto groups = parserWithClass<QZGroupParser>()->parseAsGroupList(Value::array({*answer.json}));
  if (!groups || groups->empty()) return {};
  return groups->front();
}

std::any QZServiceGroupActionHander::groupsOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  auto groups = parserWithClass<QZGroupParser>()->parseAsGroupList(*answer.json);
  // Only a null list counts as no result; a list with no groups in it is passed on as an empty
  // list.
  if (!groups) return {};
  return groups;
}

std::any QZServiceGroupActionHander::membersOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  // The result is a dictionary even when there is no JSON, so callers can look up the keys without
  // first testing for an empty any.
  QZServiceTableActionHander::ResultDictionary result;
  if (!answer.hasJSON()) return result;
  const Value& json = *answer.json;
  const Value* list = nullptr;
  std::optional<int> cursor;
  // Two answer shapes are read: an object with "users" and "next_cursor", or a bare array of
  // users, which has no cursor.
  if (json.is_object()) {
    list = ServiceGroupActionHanderD::objectNotNSNullForKey(json, "users");
    cursor = ServiceGroupActionHanderD::integerForKey(json, "next_cursor");
  } else if (json.is_array()) {
    list = &json;
  }
  if (list)
    if (auto users = parserWithClass<QZUserParser>()->parseAsUserListSimple(*list)) result[kUsersKey] = users;
  // A cursor of -1 is left out, so a missing key tells the caller there is no next page to ask
  // for. {"users": [...], "next_cursor": 20} gives both keys, the same answer with -1 gives only
  // the users.
  if (cursor && *cursor != -1) result[kNextCursorKey] = *cursor;
  return result;
}
