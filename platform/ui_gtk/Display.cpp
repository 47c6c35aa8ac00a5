#include "platform/ui_gtk/Display.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/core/Saturating.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <typeinfo>

namespace platform::ui {

namespace {

struct DisplayState {
  GtkWidget* overlay = nullptr;
  GtkWidget* area = nullptr;
  GtkIMContext* im = nullptr;
  GtkClipboard* clipboard = nullptr;
  double zoom = 1;
  bool pressed = false;
  // A follow-up frame is waiting (an animation on screen).
  guint frameTimer = 0;
  long long draws = 0;
  std::map<GtkWidget*, std::weak_ptr<View>> natives;
  // What a covered widget showed last, drawn in its place.
  std::map<GtkWidget*, cairo_surface_t*> pictures;
};

DisplayState& state() {
  static DisplayState s;
  return s;
}

// Whether `l` and what it holds, placed at `f` on the screen, leave any
// pixel in `area`, a part of `f` (only that part is drawn to test it): a
// bar's button a little taller than its bar, whose picture is clear at the
// edge it overhangs, does not push the page below it aside.
bool leavesPixelsIn(Layer& l, const Rect& f, const Rect& area) {
  const int w = static_cast<int>(std::ceil(area.width())), h = static_cast<int>(std::ceil(area.height()));
  if (w <= 0 || h <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Without a picture to test in, it counts as covering.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return true;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, f.x() - area.x(), f.y() - area.y());
  {
    GraphicsContext g(cr);
    l.renderInContext(g);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  bool any = false;
  for (int y = 0; y < h && !any; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w && !any; ++x) any = (row[x] >> 24) > 8;
  }
  cairo_surface_destroy(surface);
  return any;
}

// Whether anything drawn after `target` (its own subviews, the views after
// it in its window, the windows above) paints into `area` (screen points).
// A native widget lies over all our drawing, so it must step aside for
// such a view, or an alert, a sheet or a presented screen would show under
// the page. Presentation values count: a screen sliding away uncovers the
// page only once it is gone.
bool paintedOver(const Layer* target, const Rect& area) {
  bool passed = false;
  bool covered = false;
  auto paints = [](const Layer& l) {
    if (auto bg = l.presentationBackgroundColor(); bg && !bg->isClear()) return true;
    if (l.contents() || l.borderWidth() > 0) return true;
    // A view or layer class of its own may draw in drawRect.
    if (const View* v = l.view()) return typeid(*v) != typeid(View) && !v->isWindow();
    return typeid(l) != typeid(Layer);
  };
  std::function<void(const Layer&, Point, double)> visit = [&](const Layer& l, Point superOrigin, double alpha) {
    if (covered || l.presentationHidden()) return;
    alpha *= l.presentationOpacity();
    if (alpha < 0.01) return;
    Rect f = l.presentationFrame().offsetBy(superOrigin.x, superOrigin.y);
    if (&l == target) passed = true;
    else if (passed && paints(l) && f.intersects(area)) {
      // A filled ground covers all it spans; anything else only where it or
      // its subtree draws (tested whole, so the subtree is not visited again).
      auto bg = l.presentationBackgroundColor();
      covered = (bg && !bg->isClear()) || leavesPixelsIn(const_cast<Layer&>(l), f, f.intersection(area));
      return;
    }
    Rect b = l.presentationBounds();
    Point origin{f.x() - b.x(), f.y() - b.y()};
    std::vector<std::shared_ptr<Layer>> subs = l.sublayers();
    std::stable_sort(subs.begin(), subs.end(), [](const auto& x, const auto& y) { return x->zPosition() < y->zPosition(); });
    for (const auto& s : subs) visit(*s, origin, alpha);
  };
  // In the order the display draws them, the keyboard's window included.
  for (auto& w : Keyboard::shared().windowsWithKeyboard(Application::sharedApplication().windows())) {
    // A window's own frame is its place on the screen.
    Rect wf = w->frame();
    Point superOrigin{wf.x() - w->layer()->presentationFrame().x(), wf.y() - w->layer()->presentationFrame().y()};
    visit(*w->layer(), superOrigin, 1);
    if (covered) return true;
  }
  return covered;
}

void dropPicture(GtkWidget* w) {
  auto& pictures = state().pictures;
  if (auto it = pictures.find(w); it != pictures.end()) {
    cairo_surface_destroy(it->second);
    pictures.erase(it);
  }
}

// The widget as it last showed, drawn in its view's place while it is hidden
// (something covers it, or it has just come back and not drawn yet). Taken
// each time it goes from shown to hidden.
void keepPicture(GtkWidget* w) {
  if (!gtk_widget_get_visible(w) || !gtk_widget_get_mapped(w)) return;
  const int width = gtk_widget_get_allocated_width(w), height = gtk_widget_get_allocated_height(w);
  if (width <= 0 || height <= 0) return;
  // Not laid out at its asked size yet (just put on the display): it has
  // drawn nothing worth keeping, and GTK refuses to draw it now.
  int askedWidth = -1, askedHeight = -1;
  gtk_widget_get_size_request(w, &askedWidth, &askedHeight);
  if ((askedWidth > 0 && askedWidth != width) || (askedHeight > 0 && askedHeight != height)) return;
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(picture);
  gtk_widget_draw(w, cr);
  cairo_destroy(cr);
  dropPicture(w);
  state().pictures[w] = picture;
}

void placeNatives() {
  auto& s = state();
  for (auto it = s.natives.begin(); it != s.natives.end();) {
    auto view = it->second.lock();
    if (!view || !view->window()) {
      dropPicture(it->first);
      gtk_widget_hide(it->first);
      ++it;
      continue;
    }
    Rect f = view->convertRectToView(view->bounds(), nullptr);
    Rect w = view->window()->frame();
    // Shown only while no view on the way up hides it (a presentation hides
    // the screen it covers, and its web view with it) and nothing drawn
    // later covers it.
    bool shown = true;
    for (auto v = view; v && shown; v = v->superview()) shown = !v->isHidden();
    // GTK places a widget only inside the window from its top-left corner
    // (a margin cannot be negative): one that reaches past the left or top
    // edge (a web view sliding out under a push) is held back and its
    // picture slides in its place.
    const bool pastTopLeft = f.x() + w.x() < 0 || f.y() + w.y() < 0;
    const bool covered = shown && (pastTopLeft || paintedOver(view->layer().get(), f.offsetBy(w.x(), w.y())));
    // The picture first, while the widget still has the size it drew at.
    if (!shown || covered) keepPicture(it->first);
    gtk_widget_set_margin_start(it->first, std::max(0, platform::saturatingCast<int>((f.x() + w.x()) * s.zoom)));
    gtk_widget_set_margin_top(it->first, std::max(0, platform::saturatingCast<int>((f.y() + w.y()) * s.zoom)));
    gtk_widget_set_size_request(it->first, platform::saturatingCast<int>(f.width() * s.zoom), platform::saturatingCast<int>(f.height() * s.zoom));
    gtk_widget_set_visible(it->first, shown && !covered);
    ++it;
  }
}

// The screen is drawn again only when something may have changed: after a
// turn of the main loop ran work (blocks, timers), after input, and, while
// something on screen moves with time, at most 60 times a second. A still
// screen wakes nothing.
void displayRedraw() {
  if (state().area) gtk_widget_queue_draw(state().area);
}

gboolean displayOnFrameTimer(gpointer) {
  state().frameTimer = 0;
  displayRedraw();
  return G_SOURCE_REMOVE;
}

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer) {
  ++state().draws;
  (void)takeNextFrameRequest();
  View::runLayoutPass();
  // Before the drawing: a widget that steps aside leaves its picture.
  placeNatives();
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_scale(cr, state().zoom, state().zoom);
  // The keyboard (its input view, or the desktop keyboard's band) is drawn
  // over the normal windows, under status-bar and alert ones.
  for (auto& w : Keyboard::shared().windowsWithKeyboard(Application::sharedApplication().windows())) {
    cairo_save(cr);
    cairo_translate(cr, w->frame().x(), w->frame().y());
    GraphicsContext g(cr);
    w->layer()->renderInContext(g);
    cairo_restore(cr);
  }
  if (takeNextFrameRequest() && !state().frameTimer) state().frameTimer = g_timeout_add(16, displayOnFrameTimer, nullptr);
  return TRUE;
}

void sendTouch(TouchPhase phase, double x, double y) {
  Event e = Event::touchEvent(phase, {x / state().zoom, y / state().zoom});
  Application::sharedApplication().sendEvent(e);
  displayRedraw();
}

gboolean onPress(GtkWidget*, GdkEventButton* e, gpointer) {
  if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return FALSE;
  // A touch on our views takes the keys back from a web view.
  if (state().area && !gtk_widget_has_focus(state().area)) gtk_widget_grab_focus(state().area);
  state().pressed = true;
  sendTouch(TouchPhase::Began, e->x, e->y);
  return TRUE;
}

gboolean onRelease(GtkWidget*, GdkEventButton* e, gpointer) {
  if (e->button != 1 || !state().pressed) return FALSE;
  state().pressed = false;
  sendTouch(TouchPhase::Ended, e->x, e->y);
  return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer) {
  if (!state().pressed) return FALSE;
  sendTouch(TouchPhase::Moved, e->x, e->y);
  return TRUE;
}

// ---- keys into the first responder ----

// Keys go where the desktop's focus is: to a native widget (a web view the
// user clicked into) through GTK's own delivery, with its own input method;
// to our views' first responder through ours only while the display's
// drawing area has the focus.
bool keysToNativeWidget(GtkWidget* window) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  return focus && focus != state().area;
}

// Text the input method has made (a letter, or a whole Chinese phrase).
void onCommit(GtkIMContext*, const gchar* text, gpointer) {
  if (text && *text) Keyboard::insertText(text);
  displayRedraw();
}

gboolean onKeyRelease(GtkWidget* window, GdkEventKey* e, gpointer) {
  if (keysToNativeWidget(window)) return FALSE;
  return state().im && gtk_im_context_filter_keypress(state().im, e);
}

// Minimising the window sends the application to the background.
gboolean onWindowState(GtkWidget*, GdkEventWindowState* e, gpointer) {
  if (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
    Application::sharedApplication().desktopWindowIconified((e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  return FALSE;
}

gboolean onFocus(GtkWidget*, GdkEventFocus* e, gpointer) {
  if (auto* im = state().im) e->in ? gtk_im_context_focus_in(im) : gtk_im_context_focus_out(im);
  return FALSE;
}

// ---- the desktop clipboard ----

void pasteboardToDesktop(const Pasteboard& board) {
  auto* cb = state().clipboard;
  if (!cb) return;
  if (auto text = board.string()) {
    gtk_clipboard_set_text(cb, text->c_str(), static_cast<gint>(text->size()));
  } else if (auto url = board.url()) {
    gtk_clipboard_set_text(cb, url->absoluteString().c_str(), -1);
  } else if (auto image = board.image()) {
    auto png = PNGRepresentation(image);
    if (!png) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (gdk_pixbuf_loader_write(loader, png->bytes(), png->length(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr))
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_clipboard_set_image(cb, pixbuf);
    g_object_unref(loader);
  }
}

void onDesktopText(GtkClipboard*, const gchar* text, gpointer) {
  if (text) Pasteboard::generalPasteboard().takeStringFromDesktop(text);
}

// Another program (or we) took the clipboard: read its text in.
void onOwnerChange(GtkClipboard* cb, GdkEvent*, gpointer) { gtk_clipboard_request_text(cb, onDesktopText, nullptr); }

void attachClipboard() {
  auto& s = state();
  s.clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  g_signal_connect(s.clipboard, "owner-change", G_CALLBACK(onOwnerChange), nullptr);
  Pasteboard::generalPasteboard().setMirror([](const Pasteboard& board) {
    // Pasteboards are set from any thread; GTK is used on the main one.
    if (dispatch::isMainThread()) pasteboardToDesktop(board);
    else dispatch::mainQueue().async([] { pasteboardToDesktop(Pasteboard::generalPasteboard()); });
  });
}

void detachClipboard() {
  auto& s = state();
  Pasteboard::generalPasteboard().setMirror(nullptr);
  if (s.clipboard) g_signal_handlers_disconnect_by_func(s.clipboard, reinterpret_cast<gpointer>(onOwnerChange), nullptr);
  s.clipboard = nullptr;
}

gboolean onKey(GtkWidget* window, GdkEventKey* e, gpointer) {
  if ((e->state & GDK_CONTROL_MASK) && (e->keyval == GDK_KEY_s || e->keyval == GDK_KEY_S)) {
    auto key = Application::sharedApplication().keyWindow();
    if (!key) return TRUE;
    std::filesystem::create_directories("tmp");
    std::string path = "tmp/screen-" + std::to_string(std::time(nullptr)) + ".png";
    if (writePNG(key, path)) log::info("ui", "Display: saved " + path);
    else log::warning("ui", "Display: could not save " + path);
    return TRUE;
  }
  if (keysToNativeWidget(window)) return FALSE;
  // The input method first (it may be composing); then the editing keys.
  if (state().im && gtk_im_context_filter_keypress(state().im, e)) return TRUE;
  displayRedraw();
  switch (e->keyval) {
    case GDK_KEY_BackSpace: return Keyboard::deleteBackward();
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return Keyboard::returnKey();
    default: return FALSE;
  }
}

}  // namespace

int Display::run(double zoom) {
  if (!gtk_init_check(nullptr, nullptr)) {
    log::error("ui", "Display: no desktop display to open");
    return 1;
  }
  auto& s = state();
  s.zoom = zoom == 2 ? 2 : 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  s.overlay = gtk_overlay_new();
  s.area = gtk_drawing_area_new();
  gtk_widget_set_size_request(s.area, platform::saturatingCast<int>(320 * s.zoom), platform::saturatingCast<int>(568 * s.zoom));
  gtk_widget_add_events(s.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  gtk_widget_set_can_focus(s.area, TRUE);
  gtk_container_add(GTK_CONTAINER(s.overlay), s.area);
  gtk_container_add(GTK_CONTAINER(window), s.overlay);
  g_signal_connect(s.area, "draw", G_CALLBACK(onDraw), nullptr);
  g_signal_connect(s.area, "button-press-event", G_CALLBACK(onPress), nullptr);
  g_signal_connect(s.area, "button-release-event", G_CALLBACK(onRelease), nullptr);
  g_signal_connect(s.area, "motion-notify-event", G_CALLBACK(onMotion), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), nullptr);
  g_signal_connect(window, "key-release-event", G_CALLBACK(onKeyRelease), nullptr);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(onFocus), nullptr);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(onFocus), nullptr);
  g_signal_connect(window, "window-state-event", G_CALLBACK(onWindowState), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  s.im = gtk_im_multicontext_new();
  g_signal_connect(s.im, "commit", G_CALLBACK(onCommit), nullptr);
  attachClipboard();
  RunLoop::main().setWorkObserver(displayRedraw);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(s.area);
  gtk_im_context_set_client_window(s.im, gtk_widget_get_window(window));
  gtk_main();
  RunLoop::main().setWorkObserver(nullptr);
  if (s.frameTimer) g_source_remove(s.frameTimer);
  s.frameTimer = 0;
  detachClipboard();
  for (auto& [widget, picture] : s.pictures) cairo_surface_destroy(picture);
  s.pictures.clear();
  gtk_im_context_set_client_window(s.im, nullptr);
  g_object_unref(s.im);
  s.im = nullptr;
  s.overlay = s.area = nullptr;
  Application::sharedApplication().terminate();
  return 0;
}

void Display::install() {
  Application::setDisplayLoop([] { return Display::run(1); });
}

void NativeWidgetHost::attach(const std::shared_ptr<View>& view, void* widget) {
  auto* w = static_cast<GtkWidget*>(widget);
  auto& s = state();
  if (!w || !s.overlay) {
    log::warning("ui", "NativeWidgetHost: no display to attach to");
    return;
  }
  gtk_widget_set_halign(w, GTK_ALIGN_START);
  gtk_widget_set_valign(w, GTK_ALIGN_START);
  gtk_overlay_add_overlay(GTK_OVERLAY(s.overlay), w);
  s.natives[w] = view;
  placeNatives();
  gtk_widget_show(w);
}

void NativeWidgetHost::detach(void* widget) {
  auto* w = static_cast<GtkWidget*>(widget);
  auto& s = state();
  dropPicture(w);
  if (s.natives.erase(w) && s.overlay) gtk_container_remove(GTK_CONTAINER(s.overlay), w);
}

bool NativeWidgetHost::drawCoveredPicture(void* widget, GraphicsContext& g, const Rect& bounds) {
  auto& s = state();
  auto it = s.pictures.find(static_cast<GtkWidget*>(widget));
  if (it == s.pictures.end()) return false;
  // A picture of another size (the view was resized since) would mislead.
  if (std::abs(cairo_image_surface_get_width(it->second) - bounds.width() * s.zoom) > 1 ||
      std::abs(cairo_image_surface_get_height(it->second) - bounds.height() * s.zoom) > 1)
    return false;
  cairo_t* cr = g.cairo();
  cairo_save(cr);
  cairo_translate(cr, bounds.x(), bounds.y());
  cairo_scale(cr, 1 / s.zoom, 1 / s.zoom);
  cairo_set_source_surface(cr, it->second, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

bool NativeWidgetHost::isCovered(void* widget) {
  auto& s = state();
  auto* w = static_cast<GtkWidget*>(widget);
  auto it = s.natives.find(w);
  if (!s.overlay || it == s.natives.end() || gtk_widget_get_visible(w)) return false;
  auto view = it->second.lock();
  return view && view->window();
}

void NativeWidgetHost::takeCoveredPicture(void* widget, void* surface) {
  auto* picture = static_cast<cairo_surface_t*>(surface);
  if (!picture) return;
  auto& s = state();
  auto* w = static_cast<GtkWidget*>(widget);
  std::shared_ptr<View> view;
  if (auto it = s.natives.find(w); it != s.natives.end()) view = it->second.lock();
  const bool fits = view && isCovered(widget) && cairo_surface_get_type(picture) == CAIRO_SURFACE_TYPE_IMAGE &&
                    std::abs(cairo_image_surface_get_width(picture) - view->bounds().width() * s.zoom) <= 1 &&
                    std::abs(cairo_image_surface_get_height(picture) - view->bounds().height() * s.zoom) <= 1;
  if (!fits) {
    cairo_surface_destroy(picture);
    return;
  }
  dropPicture(w);
  s.pictures[w] = picture;
  view->setNeedsDisplay();
  displayRedraw();
}

bool NativeWidgetHost::isShown() { return state().overlay != nullptr; }

namespace testing {
long long displayDraws() { return state().draws; }
}  // namespace testing

}  // namespace platform::ui
