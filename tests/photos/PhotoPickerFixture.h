/*
 * Lets a test fill albums on disk, open the picker on them and read back what the delegate was
 * given. SetUp seeds the library folder and copies the images; the test then adds photos and
 * adjusts the delegate and the preselection, and open() builds the picker from these. That order
 * matters, because open() hands over the preselection and the delegate as they are at that moment.
 * Hand-backs may arrive on a later turn of the run loop, so tests wait on the delegate's lists
 * before reading them.
 */
#pragma once
// A seeded photo library and the module's photo picker shown as the root of
// a navigation controller in a 320-point window, with a delegate that keeps
// what it heard. A record's URL and type are read under the picker keys.
#include "media/QZImagePickerController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/ModuleResourcesTest.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <string>
#include <vector>

namespace photostest {

// The two finish overloads fill separate lists, so a test can tell a single record from a list
// holding one record.
class RecordingPickerDelegate : public QZImagePickerControllerDelegate {
 public:
  // Returned by the responds-to question below; false plays a delegate that does not implement the
  // finish callbacks.
  bool answersFinish = true;
  int willFinish = 0, cancels = 0;
  std::vector<platform::media::PickerInfo> single;
  // One inner list per call: the outer size counts hand-backs, and multiple[0] is the first of
  // them in the order delivered.
  std::vector<std::vector<platform::media::PickerInfo>> multiple;
  // Describes the latest list call and means nothing until one has arrived.
  bool multipleOnMain = false;

  void imagePickerControllerWillFinishPickingMedia(QZImagePickerController&) override { ++willFinish; }
  bool respondsToDidFinishPickingMedia() const override { return answersFinish; }
  void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&,
                                                          const platform::media::PickerInfo& info) override {
    single.push_back(info);
  }
  void imagePickerControllerDidFinishPickingMediaWithInfo(
      QZImagePickerController&, const std::vector<platform::media::PickerInfo>& infos) override {
    multipleOnMain = platform::dispatch::isMainThread();
    multiple.push_back(infos);
  }
  void imagePickerControllerDidCancel(QZImagePickerController&) override { ++cancels; }
};

// Gives an empty string when the record carries no URL, so a missing one shows up as a failed
// comparison.
inline std::string pickedURL(const platform::media::PickerInfo& info) {
  return info.info.value(platform::media::kPickerReferenceURL, std::string());
}

class PhotoPickerTest : public platform::testing::ModuleResourcesTest {
 protected:
  void SetUp() override {
    ModuleResourcesTest::SetUp();
    library = appHome() + "/library";
    platform::testing::seedPhotoLibrary(library);
    for (const char* name : {"dm_img_sendpic@2x.png", "Common.bundle/Images/overlay@2x.png",
                             "Common.bundle/Images/navigationItem_title_arrow@2x.png",
                             "no_photo_permission_v3@2x.png", "app_btn_addapp2_press@2x.png",
                             "Common.bundle/Images/photos_back_btn_bg@2x.png", "warning_icon@2x.png"})
      copyAppResource(name);
  }
  void TearDown() override {
    // A test may end without having called open(), which leaves the window null.
    if (window) window->setHidden(true);
    ModuleResourcesTest::TearDown();
  }

  // Photo `i` of an album: a colour of its own, newer as `i` grows.
  std::string addPhoto(const std::string& album, int i, int w = 60, int h = 40) {
    std::string folder = library + "/" + album;
    // An album is a folder: its first photo creates it, and later ones go into the same place.
    platform::FileManager::createDirectoryAtPath(folder, true);
    char name[32];
    std::snprintf(name, sizeof name, "P%03d.png", i);
    std::string path = folder + "/" + name;
    // Each channel is kept within 0 to 255 for any i from zero up. For i = 1 red is 37, green 91
    // and blue 255 - 13 = 242, giving 0xFF255BF2.
    uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(i * 37 % 256) << 16) |
                      (static_cast<uint32_t>(i * 91 % 256) << 8) | static_cast<uint32_t>(255 - i * 13 % 256);
    auto image = platform::ui::Image::imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
    EXPECT_TRUE(platform::ui::writePNG(image, path));
    // Files written in quick succession could share a time, so the dates are set a minute apart:
    // photo 9 is 540 seconds newer than photo 0. The newest-first order the tests expect rests on
    // this.
    platform::FileManager::setModificationDate(path, platform::Date(1600000000.0 + i * 60));
    return path;
  }
  // The result is dereferenced unchecked, so the path must belong to a photo the library knows.
  std::string urlOf(const std::string& path) { return *platform::media::PhotoLibrary::shared()->assetURLForPath(path); }

  // The chat screen's settings unless told otherwise.
  void open(bool multiple = true, bool chatLimits = true) {
    // Each call makes a new picker, controller and window and replaces the fixture's own; a test
    // that opens twice hides the first window beforehand.
    picker = QZImagePickerController::init();
    picker->setDelegate(delegate);
    picker->setAllowsMultipleSelection(multiple);
    if (multiple) {
      picker->setMaximumNumberOfSelection(9);
      picker->setLimitsMaximumNumberOfSelection(true);
      // Without the chat limits the maximum of 9 still holds, but no minimum is set.
      if (chatLimits) {
        picker->setMinimumNumberOfSelection(1);
        picker->setLimitsMinimumNumberOfSelection(true);
      }
    }
    picker->selectedAssetUrls = preselection;
    nav = platform::ui::NavigationController::initWithRootViewController(picker);
    nav->navigationBar()->setTranslucent(false);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    settle();
  }
  // One pass can queue work for the next, so running, draining and layout are repeated three
  // times. Needs the window that open() makes.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      platform::testing::runFor(0.05);
      platform::testing::drainMainQueue();
      window->layoutIfNeeded();
    }
  }
  // Asks the picker anew each time, so tests need not hold on to a grid across a return to the
  // album list.
  std::shared_ptr<QZAssetCollectionViewController> grid() { return picker->assetCollectionViewController(); }

  std::string library;
  std::vector<std::string> preselection;
  std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
  std::shared_ptr<QZImagePickerController> picker;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
};

}  // namespace photostest
