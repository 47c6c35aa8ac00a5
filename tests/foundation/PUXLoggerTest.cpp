/*
 * Drives the logger against real files in the documents directory and reads them back to check
 * entry layout, level threshold, truncation, thread safety, rotation and durability. The fixture
 * fixes the clock before a test body runs, because the file name carries the second at which the
 * log was started and entries carry the second at which they were written. A test takes a logger,
 * writes through its level methods, finds the current file through logPath() and compares bytes.
 * Nothing is flushed before reading: an entry has to be in the file once the logging call returns.
 */
#include "lorvist_common/tool/PUXLogger.h"

#include "platform/core/AppHome.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kConnect = "-[PUXConnect get:params:header:timeout:]";

// Binary mode keeps the bytes unchanged, so sizes and line breaks compare exactly. A file that
// cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PUXLoggerTest : public PlatformTest {
 protected:
  // The base set-up comes first, then the clock is pinned before a logger exists, since starting a
  // log already uses the time for its name. The value is 01:05:07 UTC, which the logger prints
  // eight hours later as 09:05:07.
  void SetUp() override {
    PlatformTest::SetUp();
    // 3 January 2015, 09:05:07 in Shanghai.
    useManualClock(platform::Date(1420247107));
  }
};

}  // namespace

TEST_F(PUXLoggerTest, WritesTheDatedFileWithHeaderAndEntryLayout) {
  auto logger = PUXLogger::sharedLogger();
  EXPECT_EQ(logger, PUXLogger::sharedLogger());
  EXPECT_EQ(logger->logLevel(), 40);
  std::string path = platform::AppHome::documents() + "/Log_20150103_090507.txt";
  EXPECT_EQ(logger->logPath(), path);
  EXPECT_EQ(readFile(path), "****Log Begin****!\n");

  // Moving the clock after the log was started separates the two times: the file name keeps
  // 09:05:07 while the entries show 09:05:09.
  advance(2);
  logger->infoInFileInLine("请求成功 url:http://im/rxLite", kConnect, 42);
  // A missing text and a missing function are both written as (null), and the line number is still
  // printed.
  logger->errorInFileInLine(std::nullopt, std::nullopt, 7);
  // An entry begins with its line break instead of ending with one, so the file has no break after
  // the last entry and the header is followed by an empty line.
  EXPECT_EQ(readFile(path),
            "****Log Begin****!\n"
            "\n2015-01-03 09:05:09[-[PUXConnect get:params:header:timeout:]L:42-]\n[INFO]请求成功 url:http://im/rxLite"
            "\n2015-01-03 09:05:09[(null)L:7-]\n[ERROR](null)");
}

TEST_F(PUXLoggerTest, ThresholdAndLevelNames) {
  // The threshold is inclusive: at 60, INFO (50) and DEBUG (40) are dropped while WARN (60) is
  // kept.
  auto logger = PUXLogger::initWithLogLevel(60);
  logger->infoInFileInLine("dropped", kConnect, 1);
  logger->debugInFileInLine("dropped", kConnect, 1);
  logger->warnInFileInLine("kept", kConnect, 2);
  logger->fatalInFileInLine("kept", kConnect, 3);
  // 65 passes the threshold of 60 but is not one of the named levels, so it is written as NOLEVEL.
  logger->logWithLevelInFileInLine("odd", 65, kConnect, 4);
  // Compared as unsigned numbers: a negative level passes any threshold.
  logger->logWithLevelInFileInLine("negative", -1, kConnect, 5);
  std::string text = readFile(logger->logPath());
  EXPECT_EQ(text.find("dropped"), std::string::npos);
  EXPECT_NE(text.find("[WARN]kept"), std::string::npos);
  EXPECT_NE(text.find("[FATAL]kept"), std::string::npos);
  EXPECT_NE(text.find("[NOLEVEL]odd"), std::string::npos);
  EXPECT_NE(text.find("[NOLEVEL]negative"), std::string::npos);
  // ERROR is 70, below the new threshold of 80. Comparing the whole file with the earlier text
  // shows that not even a stamp was added.
  logger->setLogLevel(80);
  logger->errorInFileInLine("now dropped", kConnect, 6);
  EXPECT_EQ(readFile(logger->logPath()), text);

  // 45 lies between DEBUG and INFO and is not rounded to either; a name needs an exact match.
  const std::pair<int, const char*> names[] = {{40, "DEBUG"}, {50, "INFO"}, {60, "WARN"}, {70, "ERROR"},
                                               {80, "FATAL"}, {45, "NOLEVEL"}, {0, "NOLEVEL"}};
  for (auto [level, name] : names) EXPECT_EQ(PUXLogger::levelName(level), name) << level;
}

TEST_F(PUXLoggerTest, LongEntriesAreCutAtTheBufferWithoutSplittingACharacter) {
  auto logger = PUXLogger::init();
  std::string header = readFile(logger->logPath());
  std::string chinese;
  for (int i = 0; i < 5000; ++i) chinese += "汉";  // 15,000 bytes
  logger->infoInFileInLine(chinese, kConnect, 1);
  std::string entry = readFile(logger->logPath()).substr(header.size());
  // The whole entry, stamp included, is held to one byte less than the buffer. These characters
  // take three bytes in UTF-8, so keeping the last one whole costs at most two more bytes, which
  // gives the lower bound on the next line.
  EXPECT_LE(entry.size(), PUXLogger::kEntryBufferSize - 1);
  EXPECT_GT(entry.size(), PUXLogger::kEntryBufferSize - 4);
  EXPECT_EQ(entry.substr(entry.size() - 3), "汉") << "ends on a whole character";

  // The cut itself, at the boundary.
  std::string exact(PUXLogger::kEntryBufferSize - 1, 'a');
  EXPECT_EQ(PUXLogger::boundedEntry(exact), exact);
  EXPECT_EQ(PUXLogger::boundedEntry(exact + "b"), exact);
  // After kEntryBufferSize - 2 letters one byte of room is left. The character needs three, so it
  // is dropped whole and the result is one byte shorter than the limit.
  EXPECT_EQ(PUXLogger::boundedEntry(std::string(PUXLogger::kEntryBufferSize - 2, 'a') + "汉"),
            std::string(PUXLogger::kEntryBufferSize - 2, 'a'));
}

TEST_F(PUXLoggerTest, EntriesFromTwoThreadsNeverInterleave) {
  auto logger = PUXLogger::init();
  const int perThread = 300;
  // A payload is 201 copies of the thread's own letter and then the loop index, so bytes from the
  // other thread inside an entry would break the run of letters.
  auto writer = [&](const std::string& who) {
    for (int i = 0; i < perThread; ++i)
      logger->infoInFileInLine(who + std::string(200, who[0]) + std::to_string(i), kConnect, i);
  };
  std::thread a(writer, "A"), b(writer, "B");
  // Both threads are joined before the file is read, so all 600 entries have been issued by then.
  a.join();
  b.join();
  std::string text = readFile(logger->logPath());
  std::regex entry(R"(\n2015-01-03 09:05:07\[-\[PUXConnect get:params:header:timeout:\]L:\d+-\]\n\[INFO\](A{201}|B{201})\d+)");
  // Taking out every well-formed entry must leave the header alone; a torn or mixed entry would
  // stay behind as residue. A lost entry would leave none, which is why the matches are counted as
  // well.
  std::string rest = std::regex_replace(text, entry, "");
  EXPECT_EQ(rest, "****Log Begin****!\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), entry), std::sregex_iterator()),
            2 * perThread);
}

TEST_F(PUXLoggerTest, ChangeLogpathStartsANewFileAndARemovedFileIsRecreated) {
  auto logger = PUXLogger::init();
  std::string first = logger->logPath();
  // 61 seconds after 09:05:07 is 09:06:08, which gives the second file a name of its own.
  advance(61);
  logger->changeLogpath();
  std::string second = logger->logPath();
  EXPECT_EQ(second, platform::AppHome::documents() + "/Log_20150103_090608.txt");
  logger->warnInFileInLine("moved", kConnect, 1);
  EXPECT_EQ(readFile(first), "****Log Begin****!\n");
  EXPECT_NE(readFile(second).find("[WARN]moved"), std::string::npos);

  std::filesystem::remove(second);
  logger->warnInFileInLine("again", kConnect, 2);
  // The header belongs to starting a log, not to creating a file: the recreated file holds the
  // entry and nothing before it.
  EXPECT_EQ(readFile(second), "\n2015-01-03 09:06:08[-[PUXConnect get:params:header:timeout:]L:2-]\n[WARN]again");

  // An unwritable place loses the entry with one platform log line, and no crash.
  std::filesystem::remove(second);
  // A directory standing at the log path makes opening it for writing fail whatever the user's
  // permissions are.
  std::filesystem::create_directory(second);
  logger->warnInFileInLine("lost", kConnect, 3);
  logger->warnInFileInLine("lost", kConnect, 4);
  EXPECT_EQ(logs().count("could not open the log file"), 1u);
}

TEST_F(PUXLoggerTest, FilesAreBoundedBySizeAndByNumber) {
  auto logger = PUXLogger::init();
  std::string path = logger->logPath();
  // Enough full-size entries for two and a half files.
  std::string big(PUXLogger::kEntryBufferSize, 'x');
  // Multiplying by 5 before dividing by 2 gets two and a half files out of integer arithmetic.
  size_t entries = PUXLogger::kMaxFileSize * 5 / 2 / PUXLogger::kEntryBufferSize;
  // The text alone is as long as the buffer, so with its stamp the entry is cut to the largest
  // size an entry can have.
  for (size_t i = 0; i < entries; ++i) logger->infoInFileInLine(big, kConnect, static_cast<int>(i));
  logger->infoInFileInLine("last", kConnect, 0);
  EXPECT_LE(std::filesystem::file_size(path), PUXLogger::kMaxFileSize);
  // When a file is full its contents continue under the same name with .1 added, and a new file
  // with its own header takes over the original path. The last entry is therefore found in the
  // unsuffixed file.
  EXPECT_LE(std::filesystem::file_size(path + ".1"), PUXLogger::kMaxFileSize);
  EXPECT_EQ(readFile(path).rfind("****Log Begin****!\n", 0), 0u);
  EXPECT_NE(readFile(path).find("[INFO]last"), std::string::npos);
  EXPECT_NE(readFile(path + ".1").find("[INFO]xxx"), std::string::npos);

  // Later runs: only the newest dated files stay, the current one among them.
  for (size_t run = 0; run < PUXLogger::kKeptLogFiles + 2; ++run) {
    // Names have a resolution of one second, so without this step the runs would share one name
    // and there would be nothing to prune.
    advance(1);
    logger->changeLogpath();
  }
  size_t dated = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform::AppHome::documents())) {
    std::string name = entry.path().filename().string();
    // The prefix also matches files ending in .1, so those would be counted too if they were left
    // behind.
    if (name.rfind("Log_", 0) == 0) ++dated;
  }
  EXPECT_EQ(dated, PUXLogger::kKeptLogFiles);
  EXPECT_TRUE(std::filesystem::exists(logger->logPath()));
  // The first log has the oldest name, and it goes together with its .1 part.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));
}

TEST_F(PUXLoggerTest, AnEntryIsInTheFileEvenWhenTheProcessEndsAtOnce) {
  auto logger = PUXLogger::init();
  logger->infoInFileInLine("before", kConnect, 1);
  // The child gets a copy of the logger and writes to the same path, so the parent can read what
  // the child left behind.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    logger->errorInFileInLine("last words", kConnect, 2);
    _exit(0);  // no destructors, no buffers flushed
  }
  int status = 0;
  // Waiting for the child makes sure its entry was written, or lost, before the file is read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string text = readFile(logger->logPath());
  EXPECT_NE(text.find("[INFO]before"), std::string::npos);
  EXPECT_NE(text.find("[ERROR]last words"), std::string::npos);
}
