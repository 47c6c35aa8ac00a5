/*
 * Turns a list of attachments into reusable rows and a bar for the remainder. A new list enters
 * through setDocuments, and setupView then creates, fills or hides the rows and asks for layout,
 * where layoutSubviews gives the visible ones their final frames. Each row picks its icon from the
 * file name's extension and builds its subviews on the first name it gets. Taps travel the other
 * way: the recognizer's position becomes a row number, which is checked against the current list
 * before the delegate hears of it.
 */
#include "feed/layout/QZDocumentIndicatorView.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "platform/core/Format.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cctype>

using namespace platform::ui;

namespace {
// The pitch is one point more than the height, which leaves a one point gap between rows: row 0
// covers 0 to 40 and row 1 starts at 41.
constexpr double kDocumentRowHeight = 40, kDocumentRowPitch = 41;

// The cast to unsigned char is required because std::tolower is undefined for negative values,
// which the bytes of a UTF-8 name can be where char is signed.
std::string documentIndicatorLowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// ---- row ----

std::shared_ptr<QZDocumentIndicatorViewCell> QZDocumentIndicatorViewCell::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDocumentIndicatorViewCell>();
  v->setFrame(frame);
  v->setBackgroundColor(Color(238 / 255.0, 238 / 255.0, 238 / 255.0, 1));
  return v;
}

void QZDocumentIndicatorViewCell::setFileName(const std::string& name) {
  // fileName_ starts out empty, so the comparison alone would swallow a first empty name and leave
  // the row without subviews; named_ lets that first call through.
  if (named_ && name == fileName_) return;
  named_ = true;
  fileName_ = name;
  setupViews();
}

// Takes the text after the last dot, lowercases it and compares it with each dot-separated key of
// the table. "Report.XLSX" becomes "xlsx", fails against "xls", matches the second key of the
// first entry and returns "excel.png". A name with no dot or an unlisted extension gets "doc".
std::string QZDocumentIndicatorViewCell::imageNameForFile(const std::string& fileName) {
  static const std::pair<const char*, const char*> kTable[] = {
      {"xls.xlsx", "excel.png"}, {"pdf", "pdf.png"}, {"ppt.pptx", "ppt.png"},
      {"txt", "txt.png"},        {"doc.docx", "word.png"}, {"zip.rar", "zip.png"},
  };
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return "doc";
  const std::string extension = documentIndicatorLowered(fileName.substr(dot + 1));
  // Extensions of one or two characters are never looked up.
  if (extension.size() <= 2) return "doc";
  for (const auto& [keys, image] : kTable) {
    std::string all = keys;
    size_t start = 0;
    while (start <= all.size()) {
      // Cuts out one key per pass. The last key has no dot after it, so its end is the string's
      // end, and start then moves past the size and stops the loop.
      size_t end = all.find('.', start);
      if (end == std::string::npos) end = all.size();
      if (all.compare(start, end - start, extension) == 0 && end - start == extension.size()) return image;
      start = end + 1;
    }
  }
  return "doc";
}

// Creates the icon and label once and refreshes only their content on later calls, so a reused row
// does not stack up subviews. The text colour is read only while the label is being made, so it
// must be set before the first file name.
void QZDocumentIndicatorViewCell::setupViews() {
  if (!iconImageView_) {
    iconImageView_ = ImageView::initWithFrame({});
    addSubview(iconImageView_);
  }
  iconImageView_->setImage(Image::imageNamed(imageNameForFile(fileName_)));
  iconImageView_->sizeToFit();
  if (!fileNameLabel_) {
    fileNameLabel_ = Label::initWithFrame({});
    fileNameLabel_->setBackgroundColor(Color::clearColor());
    fileNameLabel_->setTextColor(textColor_.value_or(Color::blackColor()));
    fileNameLabel_->setFont(Font::boldSystemFontOfSize(14));
    fileNameLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(fileNameLabel_);
  }
  fileNameLabel_->setText(fileName_);
  // The fitted height is what layoutSubviews reads back to centre the label, so this has to come
  // before the layout call.
  fileNameLabel_->sizeToFit();
  layoutSubviews();
}

void QZDocumentIndicatorViewCell::layoutSubviews() {
  View::layoutSubviews();
  // Layout can run before a name has been set, when neither subview exists yet.
  if (!iconImageView_ || !fileNameLabel_) return;
  auto icon = iconImageView_->image();
  Size s = icon ? icon->size() : Size{};
  iconImageView_->setFrame({11, 6, s.width, s.height});
  const double right = iconImageView_->frame().maxX();
  const double h = fileNameLabel_->frame().height();
  // The 25 is the 15 point gap after the icon plus a 10 point right margin. In a row 300 wide with
  // an icon 28 wide, right is 39, so the label starts at 54 and is 236 wide, ending at 290.
  fileNameLabel_->setFrame({right + 15, (bounds().height() - h) / 2, bounds().width() - right - 25, h});
}

// ---- list ----

std::shared_ptr<QZDocumentIndicatorView> QZDocumentIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDocumentIndicatorView>();
  v->setFrame(frame);
  v->addTap();
  return v;
}

// Called after the view is already held by a shared_ptr, because the target handed to the
// recognizer is a shared pointer to the view itself.
void QZDocumentIndicatorView::addTap() {
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(std::static_pointer_cast<QZDocumentIndicatorView>(sharedView()),
                       &QZDocumentIndicatorView::tapAction, "tapAction:");
  addGestureRecognizer(tap);
}

// Gives the height the list needs before any view exists; QZDocumentListLayouter measures with it.
// The fourth band is the bar, so the count is capped at 4: two documents need 82 points, four or
// more need 164.
double QZDocumentIndicatorView::heightForDocumentsCount(unsigned count) {
  return static_cast<double>(std::min(count, 4u)) * kDocumentRowPitch;
}

void QZDocumentIndicatorView::setDocuments(const Documents& documents) {
  // Compares the pointers, not the contents, so a vector changed in place and passed again is
  // ignored. hasDocuments_ lets a first null list through to setupView.
  if (hasDocuments_ && documents == documents_) return;
  hasDocuments_ = true;
  documents_ = documents;
  setupView();
}

std::shared_ptr<QZDocumentIndicatorViewCell> QZDocumentIndicatorView::cellForAttachmentAtIndex(unsigned index) {
  auto cell = QZDocumentIndicatorViewCell::initWithFrame(
      {0, index * kDocumentRowPitch, frame().width(), kDocumentRowHeight});
  // Must precede setFileName, which creates the label and fixes its colour at that moment.
  cell->setTextColor(textColor_);
  cell->index = index;
  addSubview(cell);
  return cell;
}

// Brings the rows and the bar in line with documents_. Rows are made on first need and afterwards
// hidden rather than removed, so going from three documents to one keeps two hidden rows for
// later. A null list counts as empty.
void QZDocumentIndicatorView::setupView() {
  const size_t n = documents_ ? documents_->size() : 0;
  for (unsigned slot = 0; slot < 3; ++slot) {
    if (n > slot) {
      if (!cells_[slot]) cells_[slot] = cellForAttachmentAtIndex(slot);
      cells_[slot]->setHidden(false);
      const auto& doc = (*documents_)[slot];
      // A null entry still takes up a row, with an empty name and the fallback icon.
      cells_[slot]->setFileName(doc ? doc->filename : std::string());
    } else if (cells_[slot]) {
      cells_[slot]->setHidden(true);
    }
  }
  if (n > 3) {
    if (!moreView_) {
      moreView_ = View::initWithFrame({0, 80, frame().width(), kDocumentRowHeight});
      moreView_->setBackgroundColor(Color(0, 0, 0, 0.77));
      addSubview(moreView_);
      moreIconImageView_ = ImageView::initWithImage(Image::imageNamed("status_doc_clip"));
      moreView_->addSubview(moreIconImageView_);
      moreMsgLabel_ = Label::initWithFrame({});
      moreMsgLabel_->setBackgroundColor(Color::clearColor());
      moreMsgLabel_->setTextColor(Color::whiteColor());
      moreMsgLabel_->setFont(Font::systemFontOfSize(14));
      moreView_->addSubview(moreMsgLabel_);
      moreAccessoryImageView_ = ImageView::initWithImage(Image::imageNamed("status_doc_arrow_icon"));
      moreView_->addSubview(moreAccessoryImageView_);
    }
    // The bar counts only the documents without a row of their own: with five documents it says 2.
    moreMsgLabel_->setText(platform::format(kMoreFormat, {static_cast<int>(n - 3)}));
  }
  if (moreView_) moreView_->setHidden(n <= 3);
  // Rows shown again may still have a frame from an earlier width, since layoutSubviews skips
  // hidden ones; this gets them placed anew.
  setNeedsLayout();
}

void QZDocumentIndicatorView::layoutSubviews() {
  View::layoutSubviews();
  const double w = bounds().width();
  for (unsigned slot = 0; slot < 3; ++slot)
    if (cells_[slot] && !cells_[slot]->isHidden())
      cells_[slot]->setFrame({0, slot * kDocumentRowPitch, w, kDocumentRowHeight});
  if (moreView_ && !moreView_->isHidden()) {
    // The bar takes the fourth band, at y 123, just below the third row, which ends at 122.
    moreView_->setFrame({0, 3 * kDocumentRowPitch, w, kDocumentRowHeight});
    const double h = kDocumentRowHeight;
    auto clip = moreIconImageView_->image();
    Size c = clip ? clip->size() : Size{};
    moreIconImageView_->setFrame({15, (h - c.height) / 2, c.width, c.height});
    moreMsgLabel_->setFrame({moreIconImageView_->frame().maxX() + 10, 9, 150, 21});
    moreAccessoryImageView_->sizeToFit();
    Size a = moreAccessoryImageView_->frame().size;
    moreAccessoryImageView_->setFrame({w - a.width - 10, (h - a.height) / 2, a.width, a.height});
  }
}

int QZDocumentIndicatorView::rowForTapAtY(double y) {
  if (y > 0 && y < 40) return 0;
  if (y > 40 && y < 80) return 1;
  if (y > 80 && y < 120) return 2;
  return 3;
}

void QZDocumentIndicatorView::tapAction(GestureRecognizer& tap) { tapAtY(tap.locationInView(this).y); }

// Does nothing without a delegate; the local shared pointer keeps the delegate alive through the
// call. Row 3 means the bar only while the bar is visible.
void QZDocumentIndicatorView::tapAtY(double y) {
  auto d = delegate();
  if (!d) return;
  const int row = rowForTapAtY(y);
  if (row == 3 && moreView_ && !moreView_->isHidden()) {
    d->didClickMoreInDocumentIndicatorView(*this);
    return;
  }
  const size_t n = documents_ ? documents_->size() : 0;
  // This bound makes taps below the last document harmless: with two documents, row 2 or 3 fails
  // the test. It also guards the dereference, as a null list gives n of 0.
  if (static_cast<size_t>(row) < n) d->documentIndicatorViewDidClickedAtAttachment(*this, (*documents_)[row]);
}
