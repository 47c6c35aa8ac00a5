#include "support/FakeMicroblogAttachmentRoutes.h"

#include "platform/core/Data.h"

#include <cstdlib>
#include <string>

namespace platform::testing {
namespace {

using FakeAttachmentResponse = FakeServer::Response;

std::optional<FakeAttachmentResponse> fakeAttachmentAnswer(const FakeMicroblogServer::Action& a) {
  if (a.request.method != "GET") return std::nullopt;
  Value& files = a.data["attachmentFiles"];
  if (!files.is_object() || !files.contains(a.path) || !files[a.path].is_object()) return std::nullopt;
  const Value& file = files[a.path];
  const std::string range = a.request.header("Range");
  if (!a.data["attachmentRanges"].is_array()) a.data["attachmentRanges"] = Value::array();
  a.data["attachmentRanges"].push_back(range);
  if (file.contains("status") && file["status"].is_number_integer())
    return FakeServer::text("{\"error\":\"no such file\"}", file["status"].get<int>(), "application/json");

  std::string content;
  long long generated = -1;
  if (file.contains("generated") && file["generated"].is_number_integer()) {
    generated = file["generated"].get<long long>();
  } else if (file.contains("base64") && file["base64"].is_string()) {
    if (auto data = Data::fromBase64(file["base64"].get<std::string>())) content = data->toString();
  } else if (file.contains("text") && file["text"].is_string()) {
    content = file["text"].get<std::string>();
  }
  const long long size = generated >= 0 ? generated : static_cast<long long>(content.size());
  long long start = 0;
  if (range.starts_with("bytes=")) start = std::atoll(range.c_str() + 6);
  if (start >= size && start > 0) {
    FakeAttachmentResponse res = FakeServer::statusOnly(416);
    res.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    return res;
  }
  FakeAttachmentResponse res;
  res.status = start > 0 ? 206 : 200;
  res.contentType = "application/octet-stream";
  if (generated >= 0) {
    res.generatedLength = size - start;
    res.fillByte = kGeneratedAttachmentByte;
  } else {
    res.body = content.substr(static_cast<size_t>(start));
  }
  if (start > 0)
    res.headers.emplace_back("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(size - 1) + "/" +
                                                  std::to_string(size));
  if (file.contains("stallAfter") && file["stallAfter"].is_number_integer() && start == 0)
    res.stallAfterBytes = file["stallAfter"].get<size_t>();
  return res;
}

}  // namespace

void addMicroblogAttachmentRoutes(FakeMicroblogServer& server) { server.addActionHandler(fakeAttachmentAnswer); }

}  // namespace platform::testing
