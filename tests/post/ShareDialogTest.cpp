// The share-to-community dialog: its four kinds, picture sizes, file icons
// and sizes, the news text and its cut, the file address, each share's own
// entity id, a refused post keeping the dialog, and records of wrong types.
#include "PostFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "feed/screens/QZCommunityShareView.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Text.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/Snapshot.h"

#include <set>
#include <string>

namespace post {
namespace {

using Share = QZCommunityShareView;

// Keeps the told indexes in order: 1 for a share that was posted, 0 for a cancel. One recorder
// serves all dialogs of a test, so their calls add up in one list.
struct Told : QZCommunityShareViewDelegate {
  std::vector<int> indexes;
  void shareViewDidSelectButtonAtIndex(int index) override { indexes.push_back(index); }
};

class ShareDialogTest : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    // Set after the base set-up and before any dialog is made, since the dialog titles end in this
    // company's name.
    auto company = CompanyDataModel::init();
    company->setName(std::string("蓝河科技"));
    company->setWbNetworkId(std::string("102"));
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
  }
  // Adds a dialog of that kind to the root view, reporting to told. A dialog that closes leaves
  // its superview, which is how the tests tell open from closed.
  std::shared_ptr<Share> show(int type, bool tall = true) {
    auto v = Share::initWithFrameTypeIsForIPhone5(root->view()->bounds(), type, tall);
    v->delegate = told;
    root->view()->addSubview(v);
    return v;
  }
  std::string imageFile(int w, int h) {
    // Named by size alone, so a second call with the same size writes the same file again.
    const std::string path = appHome() + "/share-" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
    EXPECT_TRUE(PostViewController::writePictureFile(picture(w, h), path));
    return path;
  }
  std::shared_ptr<Told> told = std::make_shared<Told>();
};

TEST_F(ShareDialogTest, TheFourKindsTitleThemselvesAndShowTheirContent) {
  // The index is the dialog's kind: 0 text, 1 picture, 2 file, 3 news.
  const char* words[] = {"对话", "图片", "文件", "新闻"};
  for (int type = 0; type < 4; ++type) {
    auto v = show(type);
    EXPECT_EQ(v->tipsLabel()->text(), std::string("分享") + words[type] + "到蓝河科技");
    if (type == 0) v->setContentText(std::string("明天上午十点开会"));
    if (type == 1) v->setImagePath(imageFile(500, 100));
    if (type == 2) {
      auto file = MessageFileDataModel::init();
      file->setName("季度报告.pdf");
      file->setSize("2048");
      file->setExt("pdf");
      file->setFile_id("f-1");
      v->setFileDataModel(file);
      // 2048 bytes over 1024, with two decimals.
      EXPECT_EQ(v->fileSizeLabel()->text(), "2.00K");
      EXPECT_EQ(v->fileNameLabel()->text(), "季度报告.pdf");
    }
    if (type == 3) v->setImagePath(imageFile(100, 120));
    // Pictures and files take a one-line field, a text share the larger text view, and news has
    // neither.
    EXPECT_EQ(v->textField() != nullptr, type == 1 || type == 2);
    EXPECT_EQ(v->textView() != nullptr, type == 0);
    platform::testing::saveSnapshot(window, std::string("share-") + std::to_string(type));
    v->removeFromSuperview();
  }
  // A news share is always the tall layout, whatever was asked.
  auto news = show(3, false);
  EXPECT_FALSE(news->isForIPhone5());
  EXPECT_EQ(news->confirmButton()->frame().height(), 44);
}

TEST_F(ShareDialogTest, PicturesShrinkIntoTwoHundredFiftyBySixtyAndFileIconsGoByExactExtension) {
  struct Case {
    int w, h;
    double shownW, shownH;
  };
  // The scale is the smallest of 1, 250/w and 60/h. For 500x100 that is min(0.5, 0.6), giving
  // 250x50; for 100x120 the height decides with 0.5, giving 50x60; 200x60 fits and is never
  // enlarged.
  for (const Case& c : {Case{500, 100, 250, 50}, Case{100, 120, 50, 60}, Case{200, 60, 200, 60}}) {
    auto v = show(1);
    v->setImagePath(imageFile(c.w, c.h));
    EXPECT_EQ(v->imageView()->frame().width(), c.shownW) << c.w;
    EXPECT_EQ(v->imageView()->frame().height(), c.shownH) << c.w;
    // The field hangs 15 below the picture, so it has to move whenever the shown height changes.
    EXPECT_EQ(v->textField()->frame().y(), v->imageView()->frame().maxY() + 15);
    v->removeFromSuperview();
  }
  EXPECT_EQ(Share::fileImageNameForExt("doc"), "file_img_word");
  // The match is case-sensitive: "DOC" gets the same fallback icon as an unknown extension.
  EXPECT_EQ(Share::fileImageNameForExt("DOC"), "file_img_weizhi");
  EXPECT_EQ(Share::fileImageNameForExt("pptx"), "file_img_ppt");
  EXPECT_EQ(Share::fileImageNameForExt("bmp"), "file_img_tupian");
  EXPECT_EQ(Share::fileImageNameForExt("null"), "file_img_weizhi");
  EXPECT_EQ(Share::fileSizeText("2048"), "2.00K");
  // Text that is no number counts as size 0.
  EXPECT_EQ(Share::fileSizeText("不是数字"), "0.00K");
}

TEST_F(ShareDialogTest, TheNewsTextIsCutToWholeCharactersAndNeverBelowNothing) {
  const std::string title(10, 't'), url = "http://n.example/" + std::string(13, 'u');
  ASSERT_EQ(url.size(), 30u);
  // A title equal to the text appears once, and an empty title goes together with its line break.
  EXPECT_EQ(Share::newsContent("同一句", "同一句", "http://n"), "同一句\nhttp://n");
  EXPECT_EQ(Share::newsContent("", "正文", "http://n"), "正文\nhttp://n");
  EXPECT_EQ(Share::newsContent("标题", "正文", "http://n"), "标题\n正文\nhttp://n");
  std::string body(1000, 'b');
  // Title, text and address share 990 units, line breaks not counted: 990 - 10 - 30 leaves 950 of
  // the 1000 letters.
  EXPECT_EQ(Share::newsContent(title, body, url), title + "\n" + std::string(950, 'b') + "\n" + url);
  // A title and address longer than the whole allowance leave no text, not a crash.
  const std::string longTitle(995, 't');
  // Here the room would be 990 - 995 - 30 = -35, which has to count as 0. Both line breaks stay,
  // with nothing between them.
  EXPECT_EQ(Share::newsContent(longTitle, "正文", url), longTitle + "\n\n" + url);
  // The cut never splits an emoji (two UTF-16 units).
  std::string emoji;
  for (int i = 0; i < 600; ++i) emoji += "😀";
  const std::string cut = Share::newsContent(std::string(9, 't'), emoji, url);
  // Takes out the middle part: 10 bytes go before it (nine letters and a line break) and 31 after
  // it (a line break and the address).
  const std::string text = cut.substr(10, cut.size() - 10 - 31);
  EXPECT_EQ(platform::text::length16(text), 950u);  // 951 would split the 476th emoji
  // 950 units are 475 emoji of two units each, and each takes 4 bytes in UTF-8.
  EXPECT_EQ(text, emoji.substr(0, 475 * 4));
}

TEST_F(ShareDialogTest, AFileShareEscapesItsIdAndEachShareHasItsOwnEntityId) {
  // Slashes, "?", "=" and "#" are escaped while dots, dashes and underscores stay, so the whole id
  // remains a single path segment.
  EXPECT_EQ(Share::fileURL("http://sns/102", "a/../b?c=d#e"), "http://sns/102/filesvr/a%2F..%2Fb%3Fc%3Dd%23e");
  EXPECT_EQ(Share::fileURL("http://sns/102", "f-1_2.x"), "http://sns/102/filesvr/f-1_2.x");
  // The server holds each text share as it is posted.
  std::set<std::string> ids;
  for (const char* text : {"第一条分享", "第二条分享"}) {
    auto v = show(0);
    v->setContentText(std::string(text));
    v->confimButtonTap();
    // The status is there and the dialog closed right after the tap, with no run of the loop; the
    // server's side is awaited at the end of the test.
    ASSERT_TRUE(v->postedStatus());
    const std::string id = v->postedStatus()->statusId.value_or("");
    EXPECT_NE(id, "0");
    // insert() reports false for an id already in the set, so a repeated one fails here.
    EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_FALSE(v->superview());
  }
  EXPECT_EQ(told->indexes, (std::vector<int>{1, 1}));
  auto file = show(2);
  auto record = MessageFileDataModel::init();
  record->setFile_id("a/b");
  record->setName("合同.docx");
  record->setSize("4096");
  record->setExt("docx");
  file->setFileDataModel(record);
  file->confimButtonTap();
  ASSERT_TRUE(file->postedStatus() && file->postedStatus()->attachments);
  auto& attachment = file->postedStatus()->attachments->at(0);
  // The attachment keeps the id as it was given; only the address carries the escaped form. The
  // size arrives as text and is held as a number.
  EXPECT_EQ(attachment->fileId, "a/b");
  EXPECT_EQ(attachment->fileSize, 4096);
  // Ties the attachment to its own status: both carry the same id.
  EXPECT_EQ(attachment->objectId, file->postedStatus()->statusId.value_or(""));
  EXPECT_NE(attachment->url.find("/filesvr/a%2Fb"), std::string::npos);
  // Nothing was typed for the file share, so it arrives under the default text "分享文件".
  EXPECT_TRUE(runUntil([&] { return serverStatusesWithText("第二条分享") == 1 && serverStatusesWithText("分享文件") == 1; }, 15));
}

TEST_F(ShareDialogTest, AnEmptyTextOrNoFileDoesNothingAndARefusedPostKeepsTheDialogOpen) {
  // With no text, or no file record set, confirming neither closes the dialog nor tells the
  // delegate.
  auto empty = show(0);
  empty->confimButtonTap();
  EXPECT_TRUE(empty->superview());
  auto noFile = show(2);
  noFile->confimButtonTap();
  EXPECT_TRUE(noFile->superview());
  EXPECT_TRUE(told->indexes.empty());

  // A post already pooled under the same id: the pool would refuse it.
  platform::testing::FakeMicroblogStatusRoutes::setStatusUpdateStall(*microblog_, true);
  auto first = show(0);
  first->setContentText(std::string("正在发送的"));
  first->confimButtonTap();
  ASSERT_TRUE(first->postedStatus());
  auto again = show(0);
  again->setContentText(std::string("同一个草稿"));
  // Has to come before the tap. Sharing the first draft's id is what makes the pool turn this post
  // away.
  again->draft()->setDraftId(first->draft()->draftId());
  again->confimButtonTap();
  EXPECT_TRUE(again->superview());
  // A refusal leaves no posted status and shows an error, and the delegate hears nothing: the list
  // still holds only the first dialog's 1.
  EXPECT_FALSE(again->postedStatus());
  EXPECT_TRUE(QZErrorDisplayView::isShowing());
  EXPECT_EQ(told->indexes, (std::vector<int>{1}));
  again->cancelButonTap();
  EXPECT_EQ(told->indexes, (std::vector<int>{1, 0}));
}

TEST_F(ShareDialogTest, RecordsOfWrongTypesShareWithoutACrash) {
  // Wrong types in single fields, a negative size, records that are no objects at all, and a
  // number too large for 64 bits.
  const Value files[] = {
      Value{{"file_id", 12}, {"name", Value::array()}, {"size", "huge"}, {"ext", nullptr}},
      Value{{"file_id", "f"}, {"size", -5}, {"ext", 3.5}},
      Value::array(),
      Value("text"),
      Value{{"size", "99999999999999999999999"}},
  };
  for (const auto& json : files) {
    SCOPED_TRACE(json.dump());
    auto v = show(2);
    // A record is set here, however useless its fields, so unlike a dialog without one this share
    // goes through and closes.
    v->setFileDataModel(MessageFileDataModel::initWithDictionary(json));
    v->confimButtonTap();
    EXPECT_FALSE(v->superview());
  }
  // The second record has a title and an address that each exceed the 990 units by themselves, so
  // no room is left for text.
  const Value news[] = {
      Value{{"title", 5}, {"text", Value::object()}, {"url", true}, {"name", 7}},
      Value{{"title", std::string(2000, 't')}, {"url", std::string(2000, 'u')}},
      Value::object(),
      Value(nullptr),
  };
  for (const auto& json : news) {
    // Cut to 60 bytes, as the 2000-letter record would flood the trace.
    SCOPED_TRACE(json.dump().substr(0, 60));
    auto v = show(3);
    v->setTheNewDataMedel(MessageNewsEachDataModel::initWithDictionary(json));
    v->setPersonUrl(std::string("not a url"));
    v->confimButtonTap();
    EXPECT_FALSE(v->superview());
  }
}

}  // namespace
}  // namespace post
