/*
 * Fills one record in two separate steps, the monitor's size first and then the driver's strings,
 * and returns it by value. Without a monitor the size keeps its defaults; without a renderer name
 * bDriverKnown is not set and sDriverProblem is filled instead.
 */
#include "launcher/machine_probe.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

namespace {

std::string glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

void askTheScreen(GtkWidget* window, machineFacts& facts)
{
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display may name no primary monitor, so the first one listed stands in.
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const int factor = gdk_monitor_get_scale_factor(monitor);
    // GDK gives the geometry in application pixels: a width of 1920 at factor 2 is 3840 device
    // pixels.
    facts.iScreenWidth = area.width * factor;
    facts.iScreenHeight = area.height * factor;
}

void askTheDriver(GtkWidget* window, machineFacts& facts)
{
    // A widget has its GdkWindow only once realised, and the context is created on that.
    gtk_widget_realize(window);
    GdkWindow* surface = gtk_widget_get_window(window);
    GError* error = nullptr;
    GdkGLContext* context = surface ? gdk_window_create_gl_context(surface, &error) : nullptr;
    if (context && gdk_gl_context_realize(context, &error)) {
        gdk_gl_context_make_current(context);
        facts.sVendor = glText(GL_VENDOR);
        facts.sRenderer = glText(GL_RENDERER);
        facts.bDriverKnown = !facts.sRenderer.empty();
        gdk_gl_context_clear_current();
    }
    if (!facts.bDriverKnown) facts.sDriverProblem = error ? error->message : "no GL context on this display";
    if (error) g_error_free(error);
    if (context) g_object_unref(context);
}

} // namespace

machineFacts probeMachine(GtkWidget* window)
{
    machineFacts facts;
    if (!window) {
        facts.sDriverProblem = "no window";
        return facts;
    }
    askTheScreen(window, facts);
    askTheDriver(window, facts);
    return facts;
}
