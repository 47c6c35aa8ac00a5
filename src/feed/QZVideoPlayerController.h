#pragma once
// The video screen, as far as its openers use it: the attachments of a
// status or message and that object's id (the feed router), or a local
// file played at once for a creator that wants the end report (the post
// editor). Without such a creator the page closes itself at the end.
#include "media/QZVideoPlayerManagerDelegate.h"
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZVideoPlayerController : public platform::ui::ViewController, public QZVideoPlayerManagerDelegate {
 public:
  static std::shared_ptr<QZVideoPlayerController> init();

  // The object's "attachments" property as it was kept.
  const platform::Value& attachments() const { return attachments_; }
  void setAttachments(platform::Value attachments) { attachments_ = std::move(attachments); }
  const platform::Value& dataId() const { return dataId_; }
  void setDataId(platform::Value id) { dataId_ = std::move(id); }

  std::shared_ptr<QZVideoPlayerManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZVideoPlayerManagerDelegate> d) { delegate_ = std::move(d); }
  const std::optional<std::string>& localFileURL() const { return localFileURL_; }
  // Plays the file once the page is on screen.
  void setLocalFileURL(const std::string& path);

  // The end: passed on to the creator, or the page closes (once).
  void videoPlayFinished(QZVideoPlayerManager* manager) override;
  // The back button: playback stops, then the end is reported with nullptr.
  void backToPreView();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  static constexpr const char* kTitle = "视频";

 private:
  void startPlay();

  platform::Value attachments_, dataId_;
  std::weak_ptr<QZVideoPlayerManagerDelegate> delegate_;
  std::optional<std::string> localFileURL_;
  std::shared_ptr<platform::ui::View> playView_;
  bool started_ = false, closing_ = false;
};
