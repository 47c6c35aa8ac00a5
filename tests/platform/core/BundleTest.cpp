/*
 * Builds a small resources folder on disk and checks how a bundle finds files in it, reads its
 * property list and looks up localized strings. The resources path and the preferred languages are
 * process-wide, so the fixture sets both after writing the files and resets them afterwards. A
 * lookup goes through the languages in order and ends at the caller's fallback or the key itself.
 */
#include "platform/core/Bundle.h"

#include "platform/core/Locale.h"
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("bundle-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Common.bundle/images");
    fs::create_directories(root_ / "zh-Hans.lproj");
    fs::create_directories(root_ / "en.lproj");
    // Asserted because the identifier and version checks would mean nothing without this file.
    ASSERT_TRUE(PropertyList::write(Value{{"CFBundleIdentifier", "com.example.shell"}, {"CFBundleVersion", "3.1"}},
                                    PropertyListFormat::XML, (root_ / "Info.plist").string()));
    write("Common.bundle/images/back.png", "png");
    write("MIMETypeList", "list");
    write("zh-Hans.lproj/Localizable.strings",
          "/* greeting */\n\"hello\" = \"你好\";\n// line comment\n\"quote\" = \"say \\\"hi\\\"\\n\\U4e2d\";\n");
    write("en.lproj/Localizable.strings", "\"hello\" = \"Hello\";\n\"only.en\" = \"English only\";\n");
    write("en.lproj/Other.strings", "\"k\" = \"from other\";");
    Locale::setPreferredLanguages({"zh-Hans"});
    Bundle::setResourcesPath(root_.string());
  }
  void TearDown() override {
    Locale::setPreferredLanguages({});
    Bundle::setResourcesPath("");
    fs::remove_all(root_);
  }
  // The parent folder must exist already, as a file stream doesn't create it. The temporary stream
  // is closed at the end of the statement, so the text is on disk when write() returns.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
  fs::path root_;
};

}  // namespace

TEST_F(BundleTest, ReadsInfoDictionaryAndFindsResources) {
  auto bundle = Bundle::mainBundle();
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.shell");
  EXPECT_EQ(bundle->infoDictionary()["CFBundleVersion"], "3.1");
  EXPECT_EQ(bundle->pathForResource("back", "png", "Common.bundle/images"),
            (root_ / "Common.bundle/images/back.png").string());
  EXPECT_EQ(bundle->pathForResource("MIMETypeList", ""), (root_ / "MIMETypeList").string());
  // A folder counts as a resource too, with "bundle" as its extension.
  EXPECT_EQ(bundle->pathForResource("Common", "bundle"), (root_ / "Common.bundle").string());
  EXPECT_FALSE(bundle->pathForResource("back", "jpg", "Common.bundle/images"));
  // A name that climbs out of the resources folder finds nothing, and neither does an absolute
  // folder in the next line, even where that file exists on the machine.
  EXPECT_FALSE(bundle->pathForResource("../bundle-x", ""));
  EXPECT_FALSE(bundle->pathForResource("passwd", "", "/etc"));

  auto sub = Bundle::bundleWithPath(*bundle->pathForResource("Common", "bundle"));
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->pathForResource("back", "png", "images"));
  // Common.bundle has no Info.plist, which gives an empty dictionary and still a usable bundle.
  EXPECT_TRUE(sub->infoDictionary().empty());
  EXPECT_FALSE(Bundle::bundleWithPath((root_ / "missing").string()));
}

TEST_F(BundleTest, LocalizedStringsFollowThePreferredLanguages) {
  auto bundle = Bundle::mainBundle();
  EXPECT_EQ(bundle->localizedString("hello"), "你好");
  // The file holds escapes for quotes, a newline and \U4e2d, and the lookup returns them decoded.
  EXPECT_EQ(bundle->localizedString("quote"), "say \"hi\"\n中");
  EXPECT_EQ(bundle->localizedString("only.en"), "English only");  // falls through to en
  // The third argument names the table. Other.strings exists only under en.lproj, so whole tables
  // fall through to the next language just as single keys do.
  EXPECT_EQ(bundle->localizedString("k", "", "Other"), "from other");
  EXPECT_EQ(bundle->localizedString("missing", "fallback"), "fallback");
  EXPECT_EQ(bundle->localizedString("missing"), "missing");

  // The same bundle object must answer in the new language, so strings it has already loaded may
  // not hide the change.
  Locale::setPreferredLanguages({"en"});
  EXPECT_EQ(bundle->localizedString("hello"), "Hello");
}

TEST_F(BundleTest, ParsesTheStringsSyntax) {
  // Covers a leading byte order mark, an unquoted key and value, and a key alone, which stands for
  // itself. The last entry is a surrogate pair: D83D and DE00 must be joined into the one
  // character U+1F600, not converted one by one.
  auto parsed = Bundle::parseStringsFile(
      "\xEF\xBB\xBF key = value; \"a b\"=\"c\\\\d\"; /* x */ \"alone\"; \"emoji\" = \"\\UD83D\\UDE00!\";");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, (std::map<std::string, std::string>{
                         {"key", "value"}, {"a b", "c\\d"}, {"alone", "alone"}, {"emoji", "\U0001F600!"}}));
  // A missing semicolon, a missing value, an open string or an open comment refuses the whole file
  // instead of returning the entries read so far.
  for (const char* bad : {"\"a\" = \"b\"", "\"a\" = ;", "\"unterminated", "/* open comment"}) {
    EXPECT_FALSE(Bundle::parseStringsFile(bad)) << bad;
  }
}

TEST_F(BundleTest, MainBundleIsRecreatedForANewResourcesFolder) {
  auto first = Bundle::mainBundle();
  EXPECT_EQ(first, Bundle::mainBundle());
  Bundle::setResourcesPath((root_ / "Common.bundle").string());
  EXPECT_NE(first, Bundle::mainBundle());
  // The new folder has no Info.plist, so the old identifier must not linger.
  EXPECT_EQ(Bundle::mainBundle()->bundleIdentifier(), "");
}
