#pragma once
// Attachments of statuses and messages on the fake microblog server: a
// signed GET of an attachment's "url" under the community base answers the
// file the data set's "attachmentFiles" keeps under that url (leading slash
// left out), honouring "Range: bytes=n-". An entry is {"text": …},
// {"base64": …} or {"generated": <bytes>} (made while it is sent), with an
// optional "status" answered instead and "stallAfter": <bytes> to cut the
// transfer there. Every Range asked is appended to "attachmentRanges"
// ("" for none).
#include "support/FakeMicroblogServer.h"

namespace platform::testing {

void addMicroblogAttachmentRoutes(FakeMicroblogServer& server);

// The byte at `index` of a generated attachment.
inline constexpr char kGeneratedAttachmentByte = 'a';

}  // namespace platform::testing
