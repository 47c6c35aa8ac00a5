/*
 * Builds document requests and posts them to the server at the base URL taken from the services
 * context. The public actions each turn their arguments into a JSON body and pass it to
 * sendWithToken, which adds the ContactClient header. No reply is handled here; target and action
 * are handed to the base client's setup.
 */
#include "lorvist_common/net/JXWbClient.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "lorvist_common/net/ContactClient.h"

using platform::Value;
using WbClientText = TesselClient::Text;

namespace {
// An absent text becomes "", so its key still goes out with a string value rather than null.
std::string wbClientT(const WbClientText& s) { return s.value_or(""); }
}  // namespace

// Uses plain new because the constructor is protected, out of reach of make_shared. The base URL
// is read once, at creation.
std::shared_ptr<JXWbClient> JXWbClient::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  auto c = std::shared_ptr<JXWbClient>(new JXWbClient);
  c->setUpWithTargetActionConnectionFlags(std::move(target), std::move(action), {1, 0, 0, 0, false});
  c->setBaseUrlString(QZDudizServicesContext::defaultContext()->serverBaseURL());
  return c;
}

// The header is fetched again for each request, not stored at creation.
void JXWbClient::sendWithToken(const std::string& path, const Value& body) {
  postBodyHeader(path, body, ContactClient::header());
}

void JXWbClient::stowFile(const WbClientText& fileId) { sendWithToken("/docrest/doc/user/stowfile", {{"fileId", wbClientT(fileId)}}); }

// Page 1 of 20 with no type sends "pageIndex": 1, "pageSize": 20 and "type": "".
void JXWbClient::getFileListAtIndexPageSizeTypeNetworkId(int pageIndex, int pageSize, const WbClientText& type,
                                                         const WbClientText& networkId) {
  sendWithToken("/docrest/doc/user/showmydoc", {{"pageIndex", pageIndex},
                                                {"pageSize", pageSize},
                                                {"type", wbClientT(type)},
                                                {"networkId", wbClientT(networkId)},
                                                {"desc", true}});
}

void JXWbClient::getMyFileAtIndexPageSizeNetworkIdDocBox(int pageIndex, int pageSize, const WbClientText& networkId,
                                                         const WbClientText& docBoxId) {
  sendWithToken("/docrest/doc/user/myDocs", {{"pageIndex", pageIndex},
                                             {"pageSize", pageSize},
                                             {"docBoxId", wbClientT(docBoxId)},
                                             {"networkId", wbClientT(networkId)},
                                             {"desc", true}});
}
