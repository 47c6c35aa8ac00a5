/*
 * Declares a view that holds one status and keeps a separate child view for each part of it, one
 * of them another view of this same class. A status inside a status is therefore handled by
 * nesting: each level has its own status, style and position. The static functions work from a
 * status or its extension alone, so texts and heights can be had before a view exists. Parents and
 * badges come in as references for a single call, while the delegate is held weakly.
 */
#pragma once

// A status drawn without the layouter tree: its text, group flag, pictures,
// vote badge, the nested box of a forwarded or shared status and its
// documents, with the height all of it takes. Nothing in the feed makes one;
// the feed draws statuses with the layouter views. Main thread only.
#include "feed/layout/QZDocumentIndicatorView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough here because the members are shared pointers, which can be
// declared and destroyed with an incomplete type. A source file that calls into one of these
// classes needs its full header.
class QZCompositeImageSource;
class QZExpressionLabel;
class QZExtendStatus;
class QZStatus;
class QZStatusFromGroupTipView;
class QZThumbnailView2;
class QZThumbnailViewDelegate2;

namespace platform::ui {
class Button;
class Control;
class Image;
class ImageView;
}  // namespace platform::ui

class QZStatusBodyView : public platform::ui::View, public QZDocumentIndicatorViewDelegate {
 public:
  static constexpr int kVoteBadgeTag = 1706;
  // A new view starts with style 0, so this value is absent until setStyle passes it.
  static constexpr unsigned kStyleShowPictures = 1;
  static constexpr const char* kVoteBadgeImage = "vote.png";
  static constexpr const char* kBoxBackgroundImage = "repost_frame_v2.png";
  static constexpr const char* kDividerImage = "home_page_cell_separator_bg";

  static std::shared_ptr<QZStatusBodyView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<QZStatus>& status() const { return status_; }
  void setStatus(const std::shared_ptr<QZStatus>& status);
  void reload();
  void updateWithStatus(const std::shared_ptr<QZStatus>& status);
  void reset();

  // Gives an empty pointer once the delegate has been destroyed, so test the result. While the
  // caller keeps the returned pointer, the delegate stays alive.
  std::shared_ptr<QZThumbnailViewDelegate2> thumbnailDelegate() const { return thumbnailDelegate_.lock(); }
  void setThumbnailDelegate(std::weak_ptr<QZThumbnailViewDelegate2> d) { thumbnailDelegate_ = std::move(d); }
  unsigned style() const { return style_; }
  // Only stores the value. Unlike setContentEdgeInsets it requests no layout, so a change on a
  // view already in use does not show through this call alone. The same holds for setPosition.
  void setStyle(unsigned s) { style_ = s; }
  int position() const { return position_; }
  void setPosition(int p) { position_ = p; }
  platform::ui::EdgeInsets contentEdgeInsets() const { return insets_; }
  // Asks for a new layout, since frames computed with the former margins would otherwise stay in
  // place.
  void setContentEdgeInsets(platform::ui::EdgeInsets i) {
    insets_ = i;
    setNeedsLayout();
  }

  void setupBackgroundView(const std::shared_ptr<platform::ui::Image>& image);
  void setupThumbnailViewVisibilityDelegate(const std::shared_ptr<QZCompositeImageSource>& source, bool visible,
                                            std::weak_ptr<QZThumbnailViewDelegate2> delegate);
  void setupThumbnailViewStatusVisibilityDelegate(const std::shared_ptr<QZCompositeImageSource>& source,
                                                  const std::shared_ptr<QZStatus>& status, bool visible,
                                                  std::weak_ptr<QZThumbnailViewDelegate2> delegate);
  void setupExtraMessageTypeViewTargetExtraMessageType(const std::shared_ptr<platform::ui::Image>& image, int tag);
  void setExtraContentViewVisibilityParentViewAtLayer(bool visible, QZStatusBodyView& parent, int layer);
  void changeBackgroundImageParentView(const std::shared_ptr<platform::ui::Image>& image, QZStatusBodyView& parent);
  void updateExtraContentWithStatus(const std::shared_ptr<QZStatus>& status);
  // The first shown picture block down the chain of boxes and the status
  // it belongs to; both empty when none shows.
  std::pair<std::shared_ptr<QZThumbnailView2>, std::shared_ptr<QZStatus>> currentVisibleThumbnailView();

  void didTapOnThumbnailView();
  void didTapOnExtraBadgeView(platform::ui::Control& badge);
  void locationViewTapped();
  // These two overrides are the reason for the second base class: the documents view reports its
  // taps through that interface, with itself as the first argument.
  void documentIndicatorViewDidClickedAtAttachment(QZDocumentIndicatorView& view,
                                                   const std::shared_ptr<QZAttachment>& attachment) override;
  void didClickMoreInDocumentIndicatorView(QZDocumentIndicatorView& view) override;

  // An absent result is distinct from an empty string, and setLabelText takes the same optional
  // type, so the result can be passed on without unwrapping.
  static std::optional<std::string> formatExtStatusText(const std::shared_ptr<QZExtendStatus>& ext);
  static std::optional<std::string> formatForwardExtStatusText(const std::shared_ptr<QZExtendStatus>& ext);
  static double defaultStatusExtraMessageTypeHeight() { return 40; }
  static double textDisplayWidthAtLayer(int layer);
  static double calculateStatusBodyHeightBodyViewPosition(const std::shared_ptr<QZStatus>& status, int position);
  // Measures for position 0, which is also the value position_ starts with. For a view given
  // another position, call the longer form with that number.
  static double calculateStatusBodyHeight(const std::shared_ptr<QZStatus>& status) {
    return calculateStatusBodyHeightBodyViewPosition(status, 0);
  }
  static double calculateStatusBodyThumbnailHeight(const std::shared_ptr<QZStatus>& status);

  void layoutSubviews() override;

  // The accessors return references to the members themselves, and these pointers start out empty.
  // Check for null before use, and copy the pointer if it has to outlast a change to the view.
  const std::shared_ptr<platform::ui::ImageView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<QZExpressionLabel>& textLabel() const { return textLabel_; }
  const std::shared_ptr<QZExpressionLabel>& forwardTextLabel() const { return forwardTextLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& dividerView() const { return dividerView_; }
  const std::shared_ptr<QZStatusBodyView>& extraContentView() const { return extraContentView_; }
  const std::shared_ptr<QZThumbnailView2>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<platform::ui::Button>& extraMessageTypeView() const { return extraMessageTypeView_; }
  const std::shared_ptr<QZDocumentIndicatorView>& documentIndicatorView() const { return documentIndicatorView_; }
  const std::shared_ptr<QZStatusFromGroupTipView>& groupFlagView() const { return groupFlag_; }

 private:
  void setLabelText(const std::shared_ptr<QZExpressionLabel>& label, const std::optional<std::string>& text,
                    int layer);
  void showDocuments(const QZDocumentIndicatorView::Documents& documents);
  void hideOwnParts();
  std::shared_ptr<QZStatusBodyView> self();

  std::shared_ptr<QZStatus> status_;
  // Weak, so that a delegate which owns this view, directly or through its parents, does not form
  // a cycle that keeps both alive.
  std::weak_ptr<QZThumbnailViewDelegate2> thumbnailDelegate_;
  unsigned style_ = 0;
  int position_ = 0;
  platform::ui::EdgeInsets insets_{0, 0, 0, 0};
  std::shared_ptr<platform::ui::ImageView> backgroundView_;
  std::shared_ptr<QZExpressionLabel> textLabel_, forwardTextLabel_;
  std::shared_ptr<platform::ui::ImageView> dividerView_;
  // The strong link runs from the outer view to the nested one. No member here points back to the
  // parent, so releasing the outermost view can release the chain.
  std::shared_ptr<QZStatusBodyView> extraContentView_;
  std::shared_ptr<QZThumbnailView2> thumbnailView_;
  std::shared_ptr<platform::ui::Button> extraMessageTypeView_;
  std::shared_ptr<QZDocumentIndicatorView> documentIndicatorView_;
  std::shared_ptr<QZStatusFromGroupTipView> groupFlag_;
};
