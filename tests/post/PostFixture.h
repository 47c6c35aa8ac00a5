#pragma once
// The post editor, drafts list and share dialog against the fake microblog
// server, signed in as the demo user with the community's database open, in
// the module window over a plain root screen, with the shipped strings.
#include "UploadsFixture.h"

#include "feed/screens/PostViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace post {

using uploads::UploadsTest;
using mbnet::runFor;
using mbnet::runUntil;
using mbnet::Value;

class PostTest : public UploadsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An editor for a new draft of that type, presented over the root screen
  // with its view built and shown.
  std::shared_ptr<PostViewController> openEditor(const std::shared_ptr<QZDraft>& draft);
  std::shared_ptr<PostViewController> openEditor(unsigned type);
  // Whether the editor was dismissed (nothing presented over the root).
  bool editorGone() const;
  // A picture of that size in one colour.
  static std::shared_ptr<platform::ui::Image> picture(int width, int height, uint32_t argb = 0xFF2E88FCu);
  // A picture saved to the photo library; its identifier.
  std::string libraryPicture(int width, int height, uint32_t argb = 0xFF2E88FCu);
  // The stored drafts of the signed-in user (all, sending or not).
  std::vector<std::shared_ptr<QZDraft>> storedDrafts();
  // The sheet shown in the editor's view, when there is one.
  static std::shared_ptr<platform::ui::ActionSheet> sheetIn(const std::shared_ptr<platform::ui::View>& view);

  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::ViewController> root;
  std::shared_ptr<platform::ui::NavigationController> nav;
};

}  // namespace post
