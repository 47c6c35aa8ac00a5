// Key events as the desktop sends them to the display's window, for the
// display's input tests.
#pragma once

#include <gtk/gtk.h>

// The display's own window: the visible top-level that is not an off-screen
// holder of a web view.
inline GtkWidget* displayKeysWindow() {
  GList* all = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* l = all; l; l = l->next)
    if (gtk_widget_get_visible(GTK_WIDGET(l->data)) && !GTK_IS_OFFSCREEN_WINDOW(l->data)) found = GTK_WIDGET(l->data);
  g_list_free(all);
  return found;
}

// A key pressed and let go on the display's window, as the desktop sends it.
inline void displayKeysPress(GtkWidget* top, guint keyval) {
  GdkDisplay* display = gtk_widget_get_display(top);
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
  gunichar c = gdk_keyval_to_unicode(keyval);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
      e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    if (c) {
      char text[8] = {};
      e->key.length = g_unichar_to_utf8(c, text);
      e->key.string = g_strdup(text);
    }
    gdk_event_set_device(e, keyboard);
    gtk_widget_event(top, e);
    gdk_event_free(e);
  }
}
