#include "lorvist_common/net/JXWbClient.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "lorvist_common/net/ContactClient.h"

using platform::Value;
using Text = TesselClient::Text;

namespace {
std::string t(const Text& s) { return s.value_or(""); }
}  // namespace

std::shared_ptr<JXWbClient> JXWbClient::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  auto c = std::shared_ptr<JXWbClient>(new JXWbClient);
  c->setUpWithTargetActionConnectionFlags(std::move(target), std::move(action), {1, 0, 0, 0, false});
  c->setBaseUrlString(QZDudizServicesContext::defaultContext()->serverBaseURL());
  return c;
}

void JXWbClient::sendWithToken(const std::string& path, const Value& body) {
  postBodyHeader(path, body, ContactClient::header());
}

void JXWbClient::stowFile(const Text& fileId) { sendWithToken("/docrest/doc/user/stowfile", {{"fileId", t(fileId)}}); }

void JXWbClient::getFileListAtIndexPageSizeTypeNetworkId(int pageIndex, int pageSize, const Text& type,
                                                         const Text& networkId) {
  sendWithToken("/docrest/doc/user/showmydoc", {{"pageIndex", pageIndex},
                                                {"pageSize", pageSize},
                                                {"type", t(type)},
                                                {"networkId", t(networkId)},
                                                {"desc", true}});
}

void JXWbClient::getMyFileAtIndexPageSizeNetworkIdDocBox(int pageIndex, int pageSize, const Text& networkId,
                                                         const Text& docBoxId) {
  sendWithToken("/docrest/doc/user/myDocs", {{"pageIndex", pageIndex},
                                             {"pageSize", pageSize},
                                             {"docBoxId", t(docBoxId)},
                                             {"networkId", t(networkId)},
                                             {"desc", true}});
}
