#pragma once
// Attachments of statuses and messages on the fake microblog server: a
// signed GET of an attachment's "url" under the community base answers the
// file the data set's "attachmentFiles" keeps under that url (leading slash
// left out), honouring "Range: bytes=n-". An entry is {"text": …},
// {"base64": …} or {"generated": <bytes>} (made while it is sent), with an
// optional "status" answered instead and "stallAfter": <bytes> to cut the
// transfer there. Every Range asked is appended to "attachmentRanges"
// ("" for none). An entry {"movie": {"seconds": s, "width": w, "height": h}}
// is a real MPEG-4 clip of that length and size (moving colour bars and a
// tone) made by the platform's writer on first use.
#include "support/FakeMicroblogServer.h"

namespace platform::testing {

void addMicroblogAttachmentRoutes(FakeMicroblogServer& server);

// The byte at `index` of a generated attachment.
inline constexpr char kGeneratedAttachmentByte = 'a';

// The bytes of a clip the "movie" entries answer (made once for each length
// and size; nothing when the writer fails).
std::optional<std::string> fakeAttachmentMovie(double seconds, int width, int height);

}  // namespace platform::testing
