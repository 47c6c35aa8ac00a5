#pragma once
// The dialog that posts a piece of chat, file or web content as a new status
// of the current company: a veil, a small box titled "分享%@到%@", a preview
// (text, picture, file icon with name and size, or news picture), a comment
// field and "取消"/"确认". Confirming hands one status upload task to the
// shared pool under the share's own id; when the pool refuses it the dialog
// stays open and says so.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class MessageFileDataModel;
class MessageNewsEachDataModel;
class QZDraft;
class QZStatus;

class QZCommunityShareViewDelegate {
 public:
  virtual ~QZCommunityShareViewDelegate() = default;
  // 0 cancelled, 1 confirmed and the post started.
  virtual void shareViewDidSelectButtonAtIndex(int index) = 0;
};

class QZCommunityShareView : public platform::ui::View,
                             public platform::ui::TextFieldDelegate,
                             public platform::ui::TextViewDelegate {
 public:
  enum Type : int { kText = 0, kPicture = 1, kFile = 2, kNews = 3 };
  static constexpr const char* kTitleFormat = "分享%@到%@";
  static constexpr const char* kPlaceholder = "和大家说点什么吧";
  static constexpr const char* kDefaultFileText = "分享文件";
  static constexpr const char* kRefusedMessage = "上一条分享还在发送，请稍后再试";
  static constexpr double kMaxImageWidth = 250, kMaxImageHeight = 60;
  static constexpr size_t kNewsLimit = 990;

  static std::shared_ptr<QZCommunityShareView> initWithFrameTypeIsForIPhone5(const platform::ui::Rect& frame, int type,
                                                                             bool isForIPhone5);
  ~QZCommunityShareView() override;

  bool isForIPhone5() const { return isForIPhone5_; }
  int type() const { return type_; }
  std::weak_ptr<QZCommunityShareViewDelegate> delegate;

  const std::optional<std::string>& contentText() const { return contentText_; }
  void setContentText(const std::optional<std::string>& text);
  const std::optional<std::string>& imagePath() const { return imagePath_; }
  void setImagePath(const std::optional<std::string>& path);
  void setShareImage(const std::shared_ptr<platform::ui::Image>& image);
  const std::shared_ptr<MessageFileDataModel>& fileDataModel() const { return fileDataModel_; }
  void setFileDataModel(const std::shared_ptr<MessageFileDataModel>& file);
  const std::shared_ptr<MessageNewsEachDataModel>& theNewDataMedel() const { return news_; }
  void setTheNewDataMedel(const std::shared_ptr<MessageNewsEachDataModel>& news);
  const std::optional<std::string>& personUrl() const { return personUrl_; }
  void setPersonUrl(const std::optional<std::string>& url);
  const std::shared_ptr<QZDraft>& draft() const { return draft_; }

  void becomeFirstResponderShareView();
  void resignFirstResponderShareView();
  void setFileImageByExtName(const std::string& ext);
  static std::string fileImageNameForExt(const std::string& ext);
  static std::string fileSizeText(const std::string& size);
  static bool shouldScaleImage(const platform::ui::Image& image);
  static double calculateImageScaleSize(const platform::ui::Image& image);
  static std::shared_ptr<platform::ui::Image> scaleImageToScale(const std::shared_ptr<platform::ui::Image>& image,
                                                               double scale);
  // The text a news article posts: its text and URL, or title, text (cut so
  // that the three stay within 990 UTF-16 units, whole characters only) and URL.
  static std::string newsContent(const std::string& title, const std::string& text, const std::string& url);
  // The file's address on the file server, `file_id` one escaped path component.
  static std::string fileURL(const std::string& networkBase, const std::string& fileId);

  void backgroundButtonTap();
  void cancelButonTap();
  void confimButtonTap();

  const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<platform::ui::Label>& fileNameLabel() const { return fileNameLabel_; }
  const std::shared_ptr<platform::ui::Label>& fileSizeLabel() const { return fileSizeLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<platform::ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::ui::Button>& confirmButton() const { return confirmButton_; }
  // The status the last confirm handed to the pool.
  const std::shared_ptr<QZStatus>& postedStatus() const { return postedStatus_; }

  bool textFieldShouldBeginEditing(platform::ui::TextField&) override;
  bool textFieldShouldEndEditing(platform::ui::TextField&) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool textViewShouldBeginEditing(platform::ui::TextView&) override;
  bool textViewShouldEndEditing(platform::ui::TextView&) override;
  bool textViewShouldChangeTextInRangeReplacementText(platform::ui::TextView& view, platform::ui::Range16 range,
                                                      const std::string& text) override;

 private:
  void build(int type, bool tall);
  void layoutButtonsBar();
  void moveBox(double dy);
  void close(int index);

  bool isForIPhone5_ = false;
  bool tall_ = false;
  int type_ = 0;
  std::optional<std::string> contentText_, imagePath_, personUrl_;
  std::shared_ptr<MessageFileDataModel> fileDataModel_;
  std::shared_ptr<MessageNewsEachDataModel> news_;
  std::shared_ptr<QZDraft> draft_;
  std::shared_ptr<QZStatus> postedStatus_;
  std::shared_ptr<platform::ui::Button> backgroundButton_, cancelButton_, confirmButton_;
  std::shared_ptr<platform::ui::View> backgroundView_;
  std::shared_ptr<platform::ui::Label> tipsLabel_, fileNameLabel_, fileSizeLabel_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::TextView> textView_;
};
