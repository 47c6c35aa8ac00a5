// The picture grid of a status row and its document list.
#include "FeedRowsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "feed/layout/QZDocumentIndicatorView.h"
#include "feed/layout/QZThumbnailView3.h"
#include "platform/ui/GestureRecognizer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace feed_rows {
namespace {

class PicturesAndDocumentsTest : public PlatformTest {
 protected:
  // The GIFs come first among the pictures: with one GIF it is the first square that gets the
  // badge.
  std::shared_ptr<QZStatus> withPictures(int n, int gifs = 0) {
    Value json = statusJson("p", "图");
    json["pictures"] = picturesJson(n, gifs);
    return parseStatus(json);
  }
};

TEST_F(PicturesAndDocumentsTest, TheRoomAGridReserves) {
  // A square is 70 with gaps of 6. Two need 6 + 70 + 6 + 70 + 6 = 158 across, three need 234. In
  // height a full row counts 76 and a row not yet full 70, so 4 pictures take 76 + 70 = 146 and 6
  // take 152. A single picture gets a square of 100, and 12 take no more room than 9.
  const std::vector<std::pair<int, platform::ui::Size>> cases = {
      {1, {100, 100}}, {2, {158, 70}},  {3, {234, 76}},  {4, {234, 146}}, {5, {234, 146}},
      {6, {234, 152}}, {7, {234, 222}}, {8, {234, 222}}, {9, {234, 228}}, {12, {234, 228}},
  };
  for (const auto& [n, size] : cases) {
    auto s = withPictures(n);
    EXPECT_EQ(QZThumbnailView3::thumbnailSizeWithImageDataSourceShowAll(s->compositeImageSource.get(), true), size)
        << n << " pictures";
  }
  // Without a source the answer is the size of one small square, not zero.
  EXPECT_EQ(QZThumbnailView3::thumbnailSizeWithImageDataSourceShowAll(nullptr, true), (platform::ui::Size{70, 70}));
}

TEST_F(PicturesAndDocumentsTest, SquaresSitInRowsOfThreeAndStopAtNine) {
  auto view = QZThumbnailView3::thumbnailViewWithStatus(withPictures(12));
  const auto& squares = view->thumbnailView()->imageViews();
  ASSERT_EQ(squares.size(), 9u);
  // Column and row both step by 76, with 6 in front of the first column. Square 4 is the middle
  // one of the second row: x = 6 + 76 = 82, y = 76.
  EXPECT_EQ(squares[0]->frame(), (Rect{6, 0, 70, 70}));
  EXPECT_EQ(squares[4]->frame(), (Rect{82, 76, 70, 70}));
  EXPECT_EQ(squares[8]->frame(), (Rect{158, 152, 70, 70}));
  auto one = QZThumbnailView3::thumbnailViewWithStatus(withPictures(1));
  ASSERT_EQ(one->thumbnailView()->imageViews().size(), 1u);
  EXPECT_EQ(one->thumbnailView()->imageViews()[0]->frame(), (Rect{6, 0, 100, 100}));
}

// Keeps only the latest tap. An empty value means that no tap came, or that one came without its
// info.
class PicturesTapDelegate : public QZThumbnailViewDelegate3 {
 public:
  void didTapOnThumbnailViewUserInfo(QZThumbnailView3&, const std::optional<QZThumbnailTapInfo>& info) override {
    last = info;
  }
  std::optional<QZThumbnailTapInfo> last;
};

TEST_F(PicturesAndDocumentsTest, LoadsWaitUntilAllowedAndATapReportsItsSquare) {
  auto view = QZThumbnailView3::thumbnailViewWithStatus(withPictures(4, 1));
  const auto& squares = view->thumbnailView()->imageViews();
  // Building the view must not start a load; that waits for setLoadThumbnail.
  for (const auto& sq : squares) EXPECT_EQ(sq->loadsStarted(), 0);
  view->setLoadThumbnail(true);
  // The second call is the point of the test: the count must stay at 1, so allowing loads twice
  // does not load a picture twice.
  view->setLoadThumbnail(true);
  for (const auto& sq : squares) EXPECT_EQ(sq->loadsStarted(), 1);
  // Only the GIF carries its badge.
  for (const auto& sq : squares) sq->layoutIfNeeded();
  ASSERT_TRUE(squares[0]->viewWithTag(QZThumbnailImageView3::kGifBadgeTag));
  EXPECT_FALSE(squares[0]->viewWithTag(QZThumbnailImageView3::kGifBadgeTag)->isHidden());
  // An ordinary picture has no badge view at all, not merely a hidden one.
  EXPECT_FALSE(squares[1]->viewWithTag(QZThumbnailImageView3::kGifBadgeTag));

  auto delegate = std::make_shared<PicturesTapDelegate>();
  view->setDelegate(delegate);
  auto recognizers = squares[2]->gestureRecognizers();
  ASSERT_EQ(recognizers.size(), 1u);
  // The square is found from the recognizer that fired: the one of the third square must report
  // index 2. The info also carries all four squares, not only the one tapped.
  view->thumbnailView()->didTapOnThumbnailView(*recognizers[0]);
  ASSERT_TRUE(delegate->last);
  EXPECT_EQ(delegate->last->index, 2);
  EXPECT_EQ(delegate->last->imageViews.size(), 4u);
}

TEST_F(PicturesAndDocumentsTest, AVideoCoverShowsThePlayMarkAndTheSize) {
  // The units go by 1024: 512000 / 1024 = 500 and 1572864 / 1048576 = 1.5, written with two
  // decimals. A negative size reads as 0KB.
  EXPECT_EQ(QZThumbnailImageView3::videoSizeText(512000), "500KB");
  EXPECT_EQ(QZThumbnailImageView3::videoSizeText(1572864), "1.50MB");
  EXPECT_EQ(QZThumbnailImageView3::videoSizeText(-5), "0KB");
  Value json = statusJson("v", "视频");
  json["pictures"] = picturesJson(1);
  json["attachment"] = attachmentsJson({"clip.mp4"}, 1572864);
  auto view = QZThumbnailView3::thumbnailViewWithStatus(parseStatus(json));
  auto square = view->thumbnailView()->imageViews().at(0);
  // The cover is the large single square, as for a status with one ordinary picture.
  EXPECT_EQ(square->frame().size, (platform::ui::Size{100, 100}));
  square->layoutIfNeeded();
  EXPECT_FALSE(square->viewWithTag(QZThumbnailImageView3::kVideoPlayTag)->isHidden());
  EXPECT_EQ(square->sizeLabel()->text(), "1.50MB");
}

TEST_F(PicturesAndDocumentsTest, DocumentListHeightsRowsAndBar) {
  // Each row is 41 high. Three documents fill three rows, and from the fourth on the "more" bar
  // adds one last 41, so 4 and 10 both need 164.
  const std::vector<std::pair<unsigned, double>> heights = {{0, 0}, {1, 41}, {2, 82}, {3, 123}, {4, 164}, {10, 164}};
  for (const auto& [n, h] : heights) EXPECT_EQ(QZDocumentIndicatorView::heightForDocumentsCount(n), h) << n;
  // The bar counts what the three rows leave out: 4 - 3 = 1 and 10 - 3 = 7.
  for (const auto& [n, bar] : std::vector<std::pair<int, std::string>>{{3, ""}, {4, "还有1个文档，点击查看"}, {10, "还有7个文档，点击查看"}}) {
    auto list = QZDocumentIndicatorView::initWithFrame({0, 0, 300, 164});
    auto docs = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
    for (int i = 0; i < n; ++i) {
      docs->push_back(QZAttachment::init());
      docs->back()->filename = "f.pdf";
    }
    list->setDocuments(docs);
    EXPECT_TRUE(list->cell3() && !list->cell3()->isHidden());
    if (bar.empty()) {
      // With exactly three documents the bar is not even created.
      EXPECT_FALSE(list->moreView());
    } else {
      ASSERT_TRUE(list->moreView());
      EXPECT_EQ(list->moreMsgLabel()->text(), bar);
    }
    auto first = list->cell1();
    list->setDocuments(docs);  // the same list: the rows stay
    EXPECT_EQ(list->cell1(), first);
  }
}

TEST_F(PicturesAndDocumentsTest, DocumentIcons) {
  // Only the last extension counts, in any case of letters, so "e.xls.bak" is not a sheet, while
  // ".pdf" is all extension. Names without a known one get "doc", which, unlike the others, has no
  // ".png".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Report.PDF", "pdf.png"}, {"archive.RAR", "zip.png"}, {"notes", "doc"},      {"x.7z", "doc"},
      {"a.xlsx", "excel.png"},   {"b.pptx", "ppt.png"},      {"c.txt", "txt.png"}, {"d.docx", "word.png"},
      {"e.xls.bak", "doc"},      {".pdf", "pdf.png"},        {"", "doc"},
  };
  for (const auto& [name, icon] : cases) EXPECT_EQ(QZDocumentIndicatorViewCell::imageNameForFile(name), icon) << name;
}

TEST_F(PicturesAndDocumentsTest, EachKindsIconStaysInsideItsRowAboveTheMoreBar) {
  // The application's own icons, three kinds to a list of four so the
  // "more" bar follows the third row.
  for (const char* kind : {"word", "excel", "ppt", "pdf", "zip", "txt", "doc"}) {
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + kind + "@2x.png");
    std::stringstream picture;
    picture << in.rdbuf();
    // The real pictures are stored before any list is built, because the fit of an icon in its row
    // is tested here with the sizes the application ships.
    writeResource(std::string(kind) + "@2x.png", picture.str());
  }
  // The first three names of each list are the rows that get checked, and between them they use
  // all seven icons. The fourth name only brings up the bar.
  const std::vector<std::vector<std::string>> lists = {
      {"a.docx", "b.xlsx", "c.pptx", "d.pdf"}, {"e.pdf", "f.zip", "g.txt", "h.pdf"}, {"i", "j.doc", "k.rar", "l.txt"}};
  for (const auto& names : lists) {
    auto list = QZDocumentIndicatorView::initWithFrame({0, 0, 300, 164});
    auto docs = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
    for (const auto& n : names) {
      docs->push_back(QZAttachment::init());
      docs->back()->filename = n;
    }
    list->setDocuments(docs);
    list->layoutIfNeeded();
    ASSERT_TRUE(list->moreView());
    int row = 0;
    for (const auto& cell : {list->cell1(), list->cell2(), list->cell3()}) {
      // Names and cells advance together, so a failure tells which file's icon is wrong.
      const std::string& name = names[static_cast<size_t>(row++)];
      ASSERT_TRUE(cell && cell->iconImageView()->image()) << name;
      const auto icon = cell->iconImageView()->frame();
      // The icon's frame is in the coordinates of its cell, so 0 and the cell's height are the
      // edges of the row.
      EXPECT_GE(icon.minY(), 0) << name;
      EXPECT_LE(icon.maxY(), cell->bounds().height()) << name << ": the icon spills out of its row";
    }
  }
}

// Both callbacks write to one list, so a test sees at once which was called, how often and in what
// order. An empty list means that the tap hit nothing.
class DocumentTapDelegate : public QZDocumentIndicatorViewDelegate {
 public:
  void documentIndicatorViewDidClickedAtAttachment(QZDocumentIndicatorView&,
                                                   const std::shared_ptr<QZAttachment>& a) override {
    taps.push_back(a ? a->filename : "?");
  }
  void didClickMoreInDocumentIndicatorView(QZDocumentIndicatorView&) override { taps.push_back("more"); }
  std::vector<std::string> taps;
};

TEST_F(PicturesAndDocumentsTest, TapBands) {
  struct Case {
    int documents;
    double y;
    std::vector<std::string> taps;
  };
  // The bands follow the rows of 41: y 50 is in the second row and y 85 in the third, while y 130
  // is in the bar, which needs a fourth document. The foot of a row does not react: 40 is still
  // within the first row and 121 within the third, yet neither reports anything. Below the last
  // row there is nothing to hit either.
  const std::vector<Case> cases = {
      {2, 50, {"1"}}, {4, 130, {"more"}}, {3, 121, {}}, {3, 40, {}}, {3, 85, {"2"}}, {1, 10, {"0"}}, {1, 60, {}},
  };
  for (const auto& c : cases) {
    auto list = QZDocumentIndicatorView::initWithFrame({0, 0, 300, 164});
    auto docs = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>();
    for (int i = 0; i < c.documents; ++i) {
      docs->push_back(QZAttachment::init());
      // Each file is named after its index, so the recorded name tells which row was hit.
      docs->back()->filename = std::to_string(i);
    }
    list->setDocuments(docs);
    auto delegate = std::make_shared<DocumentTapDelegate>();
    list->setDelegate(delegate);
    list->tapAtY(c.y);
    EXPECT_EQ(delegate->taps, c.taps) << c.documents << " documents, y " << c.y;
  }
}

}  // namespace
}  // namespace feed_rows
