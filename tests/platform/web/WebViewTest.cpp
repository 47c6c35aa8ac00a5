/*
 * Drives a real web view through page loads, script evaluation, navigation decisions, user agent
 * settings, text field focus and its move into the desktop window. Each test gets a new view and a
 * recording delegate, whose finish counter and decision list show what the engine did. Loads and
 * scripts complete on later turns of the main loop, so tests start an action and then wait for a
 * counter, flag or list to change. The last test runs the display's own loop instead and ends it
 * from a timer.
 */
#include "WebFixture.h"

#include "platform/core/Intents.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Window.h"
#include "platform/ui_gtk/Display.h"

#include <gtk/gtk.h>

using namespace platform;
using namespace platform::web;
using platform::testing::runUntil;

namespace {

class WebViewTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    view = WebView::initWithFrame({0, 0, 320, 480});
    view->setDelegate(delegate);
  }
  // Notes the finish count before loading, so a finish from an earlier page is not taken for this
  // one. Returns false if none is reported within the limit.
  bool loadHTML(const std::string& html, const std::string& base = "file:///") {
    int before = delegate->finished;
    view->loadHTMLStringBaseURL(html, base);
    return runUntil([&] { return delegate->finished > before; }, 10);
  }
  // Created with the fixture, before SetUp hands it to the view. It is declared ahead of the view,
  // so the fixture lets go of the view first.
  std::shared_ptr<RecordingWebDelegate> delegate = std::make_shared<RecordingWebDelegate>();
  std::shared_ptr<WebView> view;
};

TEST_F(WebViewTest, LoadsHTMLAndEvaluatesScripts) {
  ASSERT_TRUE(loadHTML("<html><head><title>标题</title></head><body><p id='x'>你好</p></body></html>"));
  // Polled, so the test does not rely on the title being set by the time the load finishes.
  EXPECT_TRUE(runUntil([&] { return view->title() == "标题"; }));
  EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("document.getElementById('x').textContent"), "你好");
  EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("1 + 2"), "3");

  std::optional<Value> result;
  std::optional<Error> failure;
  bool done = false;
  // The parentheses make the braces an object literal; without them the script would be parsed as
  // a block. The undefined member is dropped from the result, while the null in the array stays.
  view->evaluateJavaScriptCompletion("({a: 1, b: ['x', null], c: undefined})",
                                     [&](const Value& v, const std::optional<Error>& e) {
                                       result = v;
                                       failure = e;
                                       done = true;
                                     });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_FALSE(failure);
  EXPECT_EQ(*result, Value::parse(R"({"a":1,"b":["x",null]})"));

  // Still true from the evaluation above; without the reset the next wait would end at once.
  done = false;
  view->evaluateJavaScriptCompletion("throw new Error('broken')", [&](const Value& v, const std::optional<Error>& e) {
    failure = e;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(failure.has_value());
  // A failing synchronous read gives the empty text, not a hang.
  EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("nosuchfunction()"), "");
}

TEST_F(WebViewTest, DataIsShownByItsMIMEType) {
  struct Case {
    const char* mime;
    const char* shown;
  };
  // The same bytes are loaded twice. As plain text the tags are part of what is shown; as HTML
  // they become markup and only "bold" is left.
  for (const Case& c : {Case{"text/plain", "<b>bold</b>"}, Case{"text/html", "bold"}}) {
    int before = delegate->finished;
    view->loadDataMIMETypeTextEncodingNameBaseURL(Data::fromString("<b>bold</b>"), c.mime, "UTF-8", "file:///");
    ASSERT_TRUE(runUntil([&] { return delegate->finished > before; }, 10)) << c.mime;
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("document.body.innerText.trim()"), c.shown) << c.mime;
  }
}

TEST_F(WebViewTest, NavigationsAreDecidedWithTheirType) {
  writeResource("www/next.html", "<title>next</title>");
  // The trailing slash matters: relative links resolve against this folder, so next.html becomes
  // base + "next.html".
  std::string base = "file://" + resourcesPath() + "/www/";
  ASSERT_TRUE(loadHTML("<a id='link' href='next.html'>n</a><form id='f' action='next.html'></form>"
                       "<a id='tel' href='tel:10086'>t</a>",
                       base));
  // Drops whatever the load itself recorded, so index 0 is the decision for the click.
  delegate->decisions.clear();

  // A refused link leaves the page where it is.
  delegate->allow = [](const URLRequest& r) { return r.URL.find("next.html") == std::string::npos; };
  view->evaluateJavaScriptCompletion("document.getElementById('link').click()");
  ASSERT_TRUE(runUntil([&] { return !delegate->decisions.empty(); }));
  EXPECT_EQ(delegate->decisions[0].type, NavigationType::LinkClicked);
  EXPECT_EQ(delegate->decisions[0].url, base + "next.html");
  // Gives a load that was wrongly let through time to show. This page has no title, so an empty
  // one means next.html did not replace it.
  platform::testing::runFor(0.3);
  EXPECT_EQ(view->title(), "");

  // A telephone link goes to the phone application, never to WebKit.
  delegate->decisions.clear();
  // Without a callback the delegate allows every load, so the telephone link is not held back by a
  // refusal here.
  delegate->allow = nullptr;
  platform::testing::clearIntents();
  view->evaluateJavaScriptCompletion("document.getElementById('tel').click()");
  ASSERT_TRUE(runUntil([&] { return !platform::testing::intents().empty(); }));
  EXPECT_EQ(platform::testing::intents().back().url, "tel:10086");

  delegate->decisions.clear();
  int before = delegate->finished;
  // Leads to the same next.html that was refused as a link. It is allowed now, so the title
  // changes to "next", and the reload below repeats that page.
  view->evaluateJavaScriptCompletion("document.getElementById('f').submit()");
  ASSERT_TRUE(runUntil([&] { return delegate->finished > before; }, 10));
  ASSERT_FALSE(delegate->decisions.empty());
  EXPECT_EQ(delegate->decisions[0].type, NavigationType::FormSubmitted);
  EXPECT_TRUE(runUntil([&] { return view->title() == "next"; }));

  delegate->decisions.clear();
  before = delegate->finished;
  view->reload();
  ASSERT_TRUE(runUntil([&] { return delegate->finished > before; }, 10));
  ASSERT_FALSE(delegate->decisions.empty());
  EXPECT_EQ(delegate->decisions[0].type, NavigationType::Reload);
}

TEST_F(WebViewTest, UserAgentComesFromTheDefaultsOrTheView) {
  UserDefaults::standardUserDefaults()->setObjectForKey(Value("LorvistShell/1.0"), WebView::kUserAgentDefaultsKey);
  // The fixture's view was made before the default was set, so a second view is created to pick it
  // up. It has its own delegate to count its finish.
  auto fresh = WebView::initWithFrame({0, 0, 100, 100});
  auto d = std::make_shared<RecordingWebDelegate>();
  fresh->setDelegate(d);
  fresh->loadHTMLStringBaseURL("<p>x</p>", "file:///");
  ASSERT_TRUE(runUntil([&] { return d->finished > 0; }, 10));
  EXPECT_EQ(fresh->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "LorvistShell/1.0");
  // Replaces the default for this view, and the page already loaded reports the new value without
  // a reload.
  fresh->setCustomUserAgent("Other/2");
  EXPECT_EQ(fresh->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "Other/2");
}

TEST_F(WebViewTest, LeavingATextFieldPostsKeyboardHidden) {
  ASSERT_TRUE(loadHTML("<input id='i'>"));
  int shown = 0, hidden = 0;
  auto& center = NotificationCenter::defaultCenter();
  // Both observers are registered under the fixture's address, so the single removal at the end
  // takes out both. They refer to local counters and must be gone before the test returns.
  center.addObserver(this, kKeyboardWillShowNotification, {}, [&](const Notification&) { ++shown; });
  center.addObserver(this, kKeyboardDidHideNotification, {}, [&](const Notification&) { ++hidden; });
  view->evaluateJavaScriptCompletion("var i = document.getElementById('i'); i.focus(); i.blur();");
  EXPECT_TRUE(runUntil([&] { return hidden == 1; }));
  // Focus comes before blur in the script, so once the hidden notice has arrived the shown one
  // must have been counted.
  EXPECT_EQ(shown, 1);
  center.removeObserver(this);
}

}  // namespace

namespace {

// With the desktop display up, the page is shown in its window over the view.
TEST_F(WebViewTest, MovesIntoTheDisplayWindowOnceItIsUp) {
  auto window = ui::Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(view);
  window->makeKeyAndVisible();
  // Looked at every 50 ms until the page is there, for at most 15 s: a busy
  // machine can take long to map the display's window.
  struct Check {
    // The timer gets this struct by address, so it has to outlive the display loop. The deadline
    // is in microseconds: 15 s is 15,000 ms, times 1000 gives 15,000,000, before any scaling of
    // the wait.
    GtkWidget* widget;
    gint64 deadline;
    bool inOverlay = false;
  } check{static_cast<GtkWidget*>(view->nativeWidget()),
          g_get_monotonic_time() + platform::testing::scaledWait(std::chrono::seconds(15)).count() * 1000};
  g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Check*>(data);
        GtkWidget* parent = gtk_widget_get_parent(c->widget);
        c->inOverlay = parent && GTK_IS_OVERLAY(parent);
        // Keeps polling only while the page is not in place and time remains. Either outcome quits
        // the loop, so a page that never arrives fails the check below instead of hanging the
        // test.
        if (!c->inOverlay && g_get_monotonic_time() < c->deadline) return G_SOURCE_CONTINUE;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      &check);
  EXPECT_EQ(ui::Display::run(1), 0);
  EXPECT_TRUE(check.inOverlay);
  window->setHidden(true);
  view->removeFromSuperview();
}

}  // namespace
