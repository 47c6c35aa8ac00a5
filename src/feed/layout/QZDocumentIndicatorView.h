#pragma once
// The documents of a status as a short list: up to three rows of icon and
// file name, and under them, for more than three documents, a dark bar
// saying how many more there are. A tap is resolved by its height alone and
// reported to the delegate. At most three rows and one bar are ever made.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAttachment;
class QZDocumentIndicatorView;

namespace platform::ui {
class GestureRecognizer;
}

class QZDocumentIndicatorViewDelegate {
 public:
  virtual ~QZDocumentIndicatorViewDelegate() = default;
  virtual void documentIndicatorViewDidClickedAtAttachment(QZDocumentIndicatorView& view,
                                                           const std::shared_ptr<QZAttachment>& attachment) = 0;
  virtual void didClickMoreInDocumentIndicatorView(QZDocumentIndicatorView& view) = 0;
};

class QZDocumentIndicatorViewCell : public platform::ui::View {
 public:
  static std::shared_ptr<QZDocumentIndicatorViewCell> initWithFrame(const platform::ui::Rect& frame);
  const std::string& fileName() const { return fileName_; }
  void setFileName(const std::string& name);
  const std::optional<platform::ui::Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<platform::ui::Color> c) { textColor_ = std::move(c); }
  unsigned index = 0;
  // The icon for a file name: a table of known extensions, else "doc".
  static std::string imageNameForFile(const std::string& fileName);
  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::Label>& fileNameLabel() const { return fileNameLabel_; }
  void layoutSubviews() override;

 private:
  void setupViews();
  std::string fileName_;
  bool named_ = false;
  std::optional<platform::ui::Color> textColor_;
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
  std::shared_ptr<platform::ui::Label> fileNameLabel_;
};

class QZDocumentIndicatorView : public platform::ui::View {
 public:
  using Documents = std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>>;
  static std::shared_ptr<QZDocumentIndicatorView> initWithFrame(const platform::ui::Rect& frame);

  const Documents& documents() const { return documents_; }
  // The same list again does not rebuild the rows.
  void setDocuments(const Documents& documents);
  std::shared_ptr<QZDocumentIndicatorViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZDocumentIndicatorViewDelegate> d) { delegate_ = std::move(d); }
  // Set before the first documents: a row keeps the colour it was made with.
  const std::optional<platform::ui::Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<platform::ui::Color> c) { textColor_ = std::move(c); }

  const std::shared_ptr<QZDocumentIndicatorViewCell>& cell1() const { return cells_[0]; }
  const std::shared_ptr<QZDocumentIndicatorViewCell>& cell2() const { return cells_[1]; }
  const std::shared_ptr<QZDocumentIndicatorViewCell>& cell3() const { return cells_[2]; }
  const std::shared_ptr<platform::ui::View>& moreView() const { return moreView_; }
  const std::shared_ptr<platform::ui::Label>& moreMsgLabel() const { return moreMsgLabel_; }

  void setupView();
  std::shared_ptr<QZDocumentIndicatorViewCell> cellForAttachmentAtIndex(unsigned index);
  void layoutSubviews() override;
  void tapAction(platform::ui::GestureRecognizer& tap);
  // The row a tap at that height lands on (3: the bar's band and beyond).
  static int rowForTapAtY(double y);
  void tapAtY(double y);

  static double heightForDocumentsCount(unsigned count);

  static constexpr const char* kMoreFormat = "还有%d个文档，点击查看";

 private:
  void addTap();
  Documents documents_;
  bool hasDocuments_ = false;
  std::weak_ptr<QZDocumentIndicatorViewDelegate> delegate_;
  std::optional<platform::ui::Color> textColor_;
  std::shared_ptr<QZDocumentIndicatorViewCell> cells_[3];
  std::shared_ptr<platform::ui::View> moreView_;
  std::shared_ptr<platform::ui::Label> moreMsgLabel_;
  std::shared_ptr<platform::ui::ImageView> moreIconImageView_, moreAccessoryImageView_;
};
