/*
 * Checks how download records get their file paths, how the list of downloaded documents is
 * stored, and how a state is worked out from what lies on disk. A record needs its id and name
 * before loadPath can build the final and the temporary path. The list lives in memory and in a
 * property list file, so tests reset the singletons to force it to be read from that file again.
 * Callbacks of the listing calls arrive later, hence the waits with runUntil.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "support/RunLoopDriving.h"

namespace {

using platform::testing::runUntil;

class QZDownloadTest : public MbStoreTest {
 protected:
  // The id gives the file name and the name gives the extension, so both are set before loadPath
  // runs.
  static std::shared_ptr<QZDownload> record(const std::string& id, const std::string& name) {
    auto d = QZDownload::init();
    d->downloadId = id;
    d->name = name;
    d->loadPath();
    return d;
  }
  static void touch(const std::optional<std::string>& path) {
    ASSERT_TRUE(path);
    ASSERT_TRUE(platform::Data::fromString("x").writeToFileAtomically(*path));
  }
};

TEST_F(QZDownloadTest, FileNamesFollowTheKindOfFile) {
  struct Case {
    const char* name;
    const char* path;
    const char* temp;
  };
  // The extension picks the folder and keeps its case, as "Report.PDF" shows. A name without one
  // goes to the documents and leaves a bare dot at the end: "README" with id f becomes "f.".
  // Videos alone keep the extension on the temporary file.
  const Case cases[] = {
      {"voice.amr", "Audio/f.amr", "Audio/AudioTemp/f"},
      {"clip.mp4", "Videos/Video/f.mp4", "Videos/Temp/f.mp4"},
      {"Report.PDF", "Documents/f.PDF", "me/Downloads/Temp/f"},
      {"README", "Documents/f.", "me/Downloads/Temp/f"},
  };
  for (const auto& c : cases) {
    auto d = record("f", c.name);
    ASSERT_TRUE(d->path && d->tempPath) << c.name;
    EXPECT_TRUE(d->path->ends_with(c.path)) << *d->path;
    EXPECT_TRUE(d->tempPath->ends_with(c.temp)) << *d->tempPath;
  }
  EXPECT_FALSE(record("../x", "a.pdf")->path);
  // The identifier follows the id alone, so renaming a download does not make it a different one.
  EXPECT_EQ(record("f", "a")->identifier(), record("f", "b")->identifier());
}

TEST_F(QZDownloadTest, OnlyDocumentsEnterTheListAndHugeSizesStayExact) {
  auto doc = record("d", "big.zip");
  // This is 5368709127, above the 32-bit limit of 4294967295. Cut to 32 bits it would come back as
  // 1073741831.
  doc->maxByte = (5ull << 30) + 7;
  doc->startDownload();
  record("v", "voice.amr")->downloadSucceed();
  record("m", "clip.mp4")->downloadFailed();
  // A fresh process reads the file again.
  platform::testing::resetSingletons();
  auto listed = QZDownload::allDownloadedDocuments();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->downloadId, "d");
  EXPECT_EQ(listed[0]->maxByte, (5ull << 30) + 7);
  EXPECT_TRUE(listed[0]->path->ends_with("Documents/d.zip"));
}

TEST_F(QZDownloadTest, TheListingKeepsOnlyDocumentsWhoseFileExists) {
  auto kept = record("k", "a.txt");
  auto failed = record("f", "b.txt");
  kept->downloadSucceed();
  failed->startDownload();
  failed->downloadFailed();
  // Just the first record gets a real file; the failed one has none and must be left out.
  touch(kept->path);
  std::optional<QZDownload::Downloads> got;
  bool done = false;
  QZDownload::grabExistingDowndsWithfinishBlock([&](const std::optional<QZDownload::Downloads>& list) {
    got = list;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0]->downloadId, "k");

  EXPECT_TRUE(QZDownload::deleteFromPersisten(kept));
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*kept->path));
  done = false;
  QZDownload::grabExistingDowndsWithfinishBlock([&](const std::optional<QZDownload::Downloads>& list) {
    got = list;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  // With no document left the callback receives nullopt, not an empty list, so callers have to
  // check before they use it.
  EXPECT_FALSE(got);
}

TEST_F(QZDownloadTest, StatesComeFromTheDiskBeforeAnyTransfer) {
  auto attachment = [](const std::string& id) {
    auto a = QZAttachment::init();
    a->fileId = id;
    a->filename = id + ".doc";
    a->fileSize = 10;
    return a;
  };
  auto list = std::make_shared<QZDownload::Attachments>(QZDownload::Attachments{attachment("done"), attachment("part"),
                                                                                  attachment("new")});
  // A file at the final path means succeeded. A file at the temporary path alone means the
  // transfer broke off and counts as failed, and neither means not started.
  touch(record("done", "done.doc")->path);
  touch(record("part", "part.doc")->tempPath);
  std::optional<QZDownload::Downloads> got;
  QZDownload::downloadsWithAttachemntsStatusIdFinishBlock(list, std::string("s"),
                                                          [&](const std::optional<QZDownload::Downloads>& d) { got = d; });
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0]->downloadState, QZDownloadStateSucceeded);
  EXPECT_EQ((*got)[1]->downloadState, QZDownloadStateFailed);
  EXPECT_EQ((*got)[2]->downloadState, QZDownloadStateNotStarted);
  EXPECT_EQ((*got)[0]->entityType, 0);

  // Null attachments are treated differently by the two calls: for a status the callback is not
  // made, for a message it gets an empty list. Waiting for the later message call gives a status
  // callback time to show up.
  bool statusCalled = false;
  QZDownload::downloadsWithAttachemntsStatusIdFinishBlock(nullptr, std::string("s"),
                                                          [&](const std::optional<QZDownload::Downloads>&) { statusCalled = true; });
  std::optional<QZDownload::Downloads> forMessage;
  QZDownload::downloadsWithAttachemntsDiretMessageFinishBlock(
      nullptr, QZDMMessage::init(), [&](const std::optional<QZDownload::Downloads>& d) { forMessage = d; });
  ASSERT_TRUE(runUntil([&] { return forMessage.has_value(); }));
  EXPECT_TRUE(forMessage->empty());
  EXPECT_FALSE(statusCalled);
}

TEST_F(QZDownloadTest, IdsThatAreNoFileNameNeverReachTheListNorAFileOutsideTheFolder) {
  // Three steps up from me/Downloads/Temp end in the caches folder, where this file stands. An id
  // of "../../../victim" would therefore point at it.
  const auto victim = platform::path::append(platform::AppHome::caches(), "victim.txt");
  touch(victim);
  // Recorded now: refused.
  auto evil = record("../../../victim", "victim.txt");
  evil->downloadSucceed();
  platform::testing::resetSingletons();
  EXPECT_TRUE(QZDownload::allDownloadedDocuments().empty());

  // Listed by an older version: shown with no file, and "delete" touches none.
  auto file = QZDownload::configFileURL();
  ASSERT_TRUE(file);
  for (const char* id : {"../../../victim", "..", "a\\b"}) {
    SCOPED_TRACE(id);
    platform::Value list = platform::Value::object();
    list[id] = platform::Value{{"file_name", "victim.txt"}};
    list["good"] = platform::Value{{"file_name", "g.txt"}};
    // The list is written straight to disk because recording such an id through downloadSucceed is
    // refused, as shown above.
    ASSERT_TRUE(platform::PropertyList::write(list, platform::PropertyListFormat::XML, *file));
    platform::testing::resetSingletons();
    auto listed = QZDownload::allDownloadedDocuments();
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& d : listed) {
      if (d->downloadId != id) continue;
      // The entry stays visible so that it can be deleted, but without a path there is no file for
      // the deletion to remove.
      EXPECT_FALSE(d->path);
      EXPECT_TRUE(QZDownload::deleteFromPersisten(d));
    }
    EXPECT_TRUE(platform::FileManager::fileExistsAtPath(victim));
    platform::testing::resetSingletons();
    // After another reset the list comes from disk, so one remaining entry proves that the
    // deletion was saved and that "good" was kept.
    ASSERT_EQ(QZDownload::allDownloadedDocuments().size(), 1u);
  }
}

TEST_F(QZDownloadTest, AListFileOfTheWrongShapeCountsAsEmptyOrSkipsWhatItCannotRead) {
  auto file = QZDownload::configFileURL();
  ASSERT_TRUE(file);
  struct Case {
    const char* body;
    size_t expected;
  };
  // A body that is no dictionary at the top gives an empty list. Inside a dictionary each key
  // still counts as one entry, even if its value or fields have the wrong type; those fields then
  // stay unset, so the name is missing and the size is 0.
  const Case cases[] = {
      {"", 0},
      {"not a property list", 0},
      {"<plist version=\"1.0\"><array><string>a</string></array></plist>", 0},
      {"<plist version=\"1.0\"><dict><key>a</key><string>x</string></dict></plist>", 1},
      {"<plist version=\"1.0\"><dict><key>a</key><dict><key>file_name</key><integer>3</integer>"
       "<key>file_size</key><string>big</string><key>creat_at</key><true/></dict></dict></plist>",
       1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::Data::fromString(c.body).writeToFileAtomically(*file));
    platform::testing::resetSingletons();
    auto list = QZDownload::allDownloadedDocuments();
    EXPECT_EQ(list.size(), c.expected) << c.body;
    for (const auto& d : list) {
      EXPECT_FALSE(d->name);
      EXPECT_EQ(d->maxByte, 0u);
    }
  }
}

}  // namespace
