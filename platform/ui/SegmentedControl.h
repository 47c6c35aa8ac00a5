#pragma once
// Segments side by side, each with a title or an image; one is selected
// (or none), a tap on another selects it and sends value-changed. A
// momentary control selects only for the duration of the tap's event.
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace platform::ui {

inline constexpr int kSegmentedControlNoSegment = -1;

// A segment's content for the initialiser: a title or an image.
struct SegmentedControlItem {
  SegmentedControlItem(const char* t) : title(t) {}
  SegmentedControlItem(std::string t) : title(std::move(t)) {}
  SegmentedControlItem(std::shared_ptr<Image> i) : image(std::move(i)) {}
  std::string title;
  std::shared_ptr<Image> image;
};

class SegmentedControl : public Control {
 public:
  static std::shared_ptr<SegmentedControl> initWithItems(const std::vector<SegmentedControlItem>& items);
  static std::shared_ptr<SegmentedControl> initWithFrame(const Rect& frame);
  SegmentedControl();

  int numberOfSegments() const { return static_cast<int>(segments_.size()); }
  // Indexes are clamped to [0, count].
  void insertSegmentWithTitleAtIndexAnimated(const std::string& title, int index, bool animated);
  void insertSegmentWithImageAtIndexAnimated(std::shared_ptr<Image> image, int index, bool animated);
  void removeSegmentAtIndexAnimated(int index, bool animated);
  void removeAllSegments();

  void setTitleForSegmentAtIndex(const std::string& title, int index);
  // Empty for a segment without a title or past the end.
  std::string titleForSegmentAtIndex(int index) const;
  void setImageForSegmentAtIndex(std::shared_ptr<Image> image, int index);
  std::shared_ptr<Image> imageForSegmentAtIndex(int index) const;
  // 0: the segment takes its share of the room left.
  void setWidthForSegmentAtIndex(double width, int index);
  double widthForSegmentAtIndex(int index) const;
  void setEnabledForSegmentAtIndex(bool enabled, int index);
  bool isEnabledForSegmentAtIndex(int index) const;

  int selectedSegmentIndex() const { return selected_; }
  // From code: no value-changed. An index past the segments is refused
  // (logged); kSegmentedControlNoSegment clears the selection.
  void setSelectedSegmentIndex(int index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool m) { momentary_ = m; }

  const Font& font() const { return font_; }
  void setFont(const Font& f);

  // Where segment `index` lies in the bounds.
  Rect rectForSegmentAtIndex(int index) const;
  // The segment under a point of the bounds, or kSegmentedControlNoSegment.
  int segmentAtPoint(Point p) const;

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
  void endTrackingWithTouch(const Touch* touch, const Event* event) override;

 private:
  struct Segment {
    std::string title;
    std::shared_ptr<Image> image;
    double width = 0;
    bool enabled = true;
  };
  void insert(Segment s, int index);
  bool valid(int index) const { return index >= 0 && index < numberOfSegments(); }
  Color tint() const;

  std::vector<Segment> segments_;
  int selected_ = kSegmentedControlNoSegment;
  int pressed_ = kSegmentedControlNoSegment;
  bool momentary_ = false;
  Font font_ = Font::systemFontOfSize(13);
};

}  // namespace platform::ui
