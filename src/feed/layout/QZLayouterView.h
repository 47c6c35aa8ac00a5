#pragma once
// The view of one layouter node, placed at the node's frame. A view serves
// one layouter: it is made with a zero frame, bound once with `setLayouter`
// and then only laid out. The generic views of the four node kinds are here;
// the concrete status views derive from them.
#include "dazarur_common/Classes/View/UIView+loadImage.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "feed/layout/QZDocumentIndicatorView.h"
#include "feed/layout/QZLayouter.h"
#include "feed/layout/QZThumbnailView3.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QZLayouterView : public platform::ui::View {
 public:
  static std::shared_ptr<QZLayouterView> init();
  // Keeps the layouter, then always `updateContent`.
  void setLayouter(const std::shared_ptr<QZLayouter>& layouter);
  const std::shared_ptr<QZLayouter>& layouter() const { return layouter_; }
  // Subclasses do their own work first and call this last: the view moves
  // to the layouter's frame.
  virtual void updateContent();

 protected:
  template <class T>
  static std::shared_ptr<T> make() {
    auto v = std::make_shared<T>();
    static_cast<QZLayouterView&>(*v).setupView();
    return v;
  }
  // What the view builds when it is made (its `initWithFrame:`).
  virtual void setupView() {}

 private:
  std::shared_ptr<QZLayouter> layouter_;
};

// Opens a link of a feed text. Only web addresses are opened; every other
// scheme (the module's own ones among them) is left alone.
namespace QZFeedLinkOpening {
bool isOpenableWebAddress(const std::string& url);
void openUrlFromView(const std::string& url, const std::shared_ptr<platform::ui::View>& sender);
}  // namespace QZFeedLinkOpening

class QZCoreTextLayouterView : public QZLayouterView,
                               public QZExpressionLabelDelegate {
 public:
  static std::shared_ptr<QZCoreTextLayouterView> init() { return make<QZCoreTextLayouterView>(); }
  void updateContent() override;
  const std::shared_ptr<QZExpressionLabel>& textView() const { return textView_; }
  void setTextView(std::shared_ptr<QZExpressionLabel> label) { textView_ = std::move(label); }

  void expressionLabelDidClickUserWithName(QZExpressionLabel& label, const std::string& name) override;
  void expressionLabelDidClickTopicWithName(QZExpressionLabel&, const std::string&) override {}
  void expressionLabelDidClickUrl(QZExpressionLabel& label, const std::string& url) override;

 protected:
  std::shared_ptr<QZCoreTextLayouter> textLayouter() const;

 private:
  std::shared_ptr<QZExpressionLabel> textView_;
};

class QZThumbnailsLayouterView : public QZLayouterView,
                                 public QZThumbnailViewDelegate3,
                                 public UIView_loadImage::ThumbnailsImageLoading {
 public:
  static std::shared_ptr<QZThumbnailsLayouterView> init() { return make<QZThumbnailsLayouterView>(); }
  void updateContent() override;
  void loadThumbailsImage() override;
  void didTapOnThumbnailViewUserInfo(QZThumbnailView3& view, const std::optional<QZThumbnailTapInfo>& info) override;
  const std::shared_ptr<QZThumbnailView3>& thumbnailView() const { return thumbnailView_; }

 private:
  std::shared_ptr<QZThumbnailView3> thumbnailView_;
};

class QZDocumentListLayouterView : public QZLayouterView,
                                   public QZDocumentIndicatorViewDelegate {
 public:
  static std::shared_ptr<QZDocumentListLayouterView> init() { return make<QZDocumentListLayouterView>(); }
  void updateContent() override;
  void documentIndicatorViewDidClickedAtAttachment(QZDocumentIndicatorView& view,
                                                   const std::shared_ptr<QZAttachment>& attachment) override;
  void didClickMoreInDocumentIndicatorView(QZDocumentIndicatorView& view) override;
  const std::shared_ptr<QZDocumentIndicatorView>& docListView() const { return docListView_; }

 protected:
  void setupView() override;

 private:
  std::shared_ptr<QZDocumentIndicatorView> docListView_;
};

// A status location shows as an empty strip: nothing draws or opens a map.
class QZLocationLayouterView : public QZLayouterView {
 public:
  static std::shared_ptr<QZLocationLayouterView> init() { return make<QZLocationLayouterView>(); }
  void updateContent() override;
  void locationViewTapped(const std::shared_ptr<platform::ui::View>& view);
};
