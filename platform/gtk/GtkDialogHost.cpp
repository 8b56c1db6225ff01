// The window host: dialogs, message boxes and help pages as GTK 3 windows.
// Built as a module of its own (libqvodbc-gtk.so) that the driver loads at
// run time only where a display is named, so the driver never links GTK.
//
// A dialog is built from its model's template: the places in dialog units
// are scaled by the desktop font's character size, or more where the
// theme's widgets need more room, the same factor for every item, so the
// layout keeps its proportions. The model stays the truth for the dialog's
// handler: the widgets are read into it before each command and the model
// written back to them after.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/DialogHost.h"

namespace {

std::string utf8(const std::u16string &text)
{
    return utf16ToUtf8(text);
}

// A template's "&x" mnemonic in GTK's form "_x"; "&&" is a plain '&'.
std::string mnemonicText(const std::u16string &text)
{
    const std::string in = utf8(text);
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '_')
            out += "__";
        else if (in[i] == '&' && i + 1 < in.size() && in[i + 1] == '&')
            out += in[++i];
        else if (in[i] == '&')
            out += '_';
        else
            out += in[i];
    }
    return out;
}

// The parent an application handed over, where it is a window of this
// process's GTK or of the X server; anything else is ignored. A GTK window
// is recognised among the process's own toplevels, never by reading what
// the handle points at.
struct Parent {
    GtkWindow *window = nullptr;
    GdkWindow *foreign = nullptr;  // an X11 window of another toolkit or process

    explicit Parent(void *handle)
    {
        if (!handle)
            return;
        GList *toplevels = gtk_window_list_toplevels();
        for (GList *l = toplevels; l; l = l->next)
            if (l->data == handle)
                window = GTK_WINDOW(l->data);
        g_list_free(toplevels);
#ifdef GDK_WINDOWING_X11
        // X window ids have 29 bits; the lookup checks with the server.
        GdkDisplay *display = gdk_display_get_default();
        const auto id = reinterpret_cast<std::uintptr_t>(handle);
        if (!window && GDK_IS_X11_DISPLAY(display) && id <= 0x1fffffff)
            foreign = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(id));
#endif
    }
    ~Parent()
    {
        if (foreign)
            g_object_unref(foreign);
    }
    Parent(const Parent &) = delete;
    Parent &operator=(const Parent &) = delete;
};

// Lets GTK draw what changed and the window system hear of it, without
// waiting for the user.
void settle()
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gdk_display_flush(gdk_display_get_default());
}

// One dialog on the screen, tied to its model while it is shown.
class ShownDialog {
public:
    ShownDialog(DialogModel &model, GtkWindow *owner) : model(model)
    {
        window = gtk_dialog_new();
        gtk_window_set_title(GTK_WINDOW(window), utf8(model.caption()).c_str());
        gtk_window_set_modal(GTK_WINDOW(window), TRUE);
        gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), owner != nullptr);
        if (owner) {
            gtk_window_set_transient_for(GTK_WINDOW(window), owner);
            gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
        } else {
            gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
        }
        fixed = gtk_fixed_new();
        gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(window))), fixed);
        g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
        makeWidgets();
    }
    ~ShownDialog()
    {
        gtk_widget_destroy(window);
        settle();
    }
    ShownDialog(const ShownDialog &) = delete;
    ShownDialog &operator=(const ShownDialog &) = delete;

    GtkWindow *gtkWindow() const { return GTK_WINDOW(window); }

    // Shows what the handler filled in, at its places.
    void show()
    {
        writeWidgets();
        gtk_widget_show_all(fixed);  // hidden widgets ask for no room
        place();
    }

    // Runs until the handler ends the dialog; rethrows what a handler threw.
    int run(GdkWindow *foreignParent)
    {
        gtk_widget_show_all(window);
        if (foreignParent)
            gdk_window_set_transient_for(gtk_widget_get_window(window), foreignParent);
        gtk_window_present(GTK_WINDOW(window));
        while (!model.ended())
            gtk_main_iteration();
        if (failure)
            std::rethrow_exception(failure);
        return model.result();
    }

private:
    struct Widget {
        int index;  // the control's place in the model's list
        GtkWidget *widget;
    };

    void makeWidgets()
    {
        const std::vector<DialogControl> &controls = model.controls();
        GtkWidget *pendingLabel = nullptr;  // its mnemonic names the next control
        GList *focusChain = nullptr;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const DialogControl &c = controls[i];
            GtkWidget *w = nullptr;
            switch (c.kind) {
            case ControlKind::Label:
                w = gtk_label_new_with_mnemonic(mnemonicText(c.text).c_str());
                gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
                pendingLabel = c.text.find(u'&') != std::u16string::npos ? w : nullptr;
                break;
            case ControlKind::Edit:
            case ControlKind::Password:
                w = gtk_entry_new();
                // The template gives the width; a short box must not ask for more.
                gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
                gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
                if (c.kind == ControlKind::Password) {
                    gtk_entry_set_visibility(GTK_ENTRY(w), FALSE);
                    gtk_entry_set_input_purpose(GTK_ENTRY(w), GTK_INPUT_PURPOSE_PASSWORD);
                }
                if (c.digitsOnly) {
                    gtk_entry_set_input_purpose(GTK_ENTRY(w), GTK_INPUT_PURPOSE_DIGITS);
                    g_signal_connect(w, "insert-text", G_CALLBACK(onInsertText), nullptr);
                }
                break;
            case ControlKind::ComboBox:
                w = gtk_combo_box_text_new();
                g_signal_connect(w, "changed", G_CALLBACK(onChanged), this);
                break;
            case ControlKind::Button:
                w = gtk_button_new_with_label(utf8(c.text).c_str());
                g_signal_connect(w, "clicked", G_CALLBACK(onClicked), this);
                if (c.isDefault) {
                    gtk_widget_set_can_default(w, TRUE);
                    defaultButton = w;
                }
                break;
            }
            if (c.kind != ControlKind::Label) {
                gtk_widget_set_name(w, utf8(c.name).c_str());
                if (pendingLabel)
                    gtk_label_set_mnemonic_widget(GTK_LABEL(pendingLabel), w);
                pendingLabel = nullptr;
                focusChain = g_list_append(focusChain, w);
            }
            g_object_set_data(G_OBJECT(w), "qvodbc-control", GINT_TO_POINTER(i));
            gtk_fixed_put(GTK_FIXED(fixed), w, 0, 0);
            widgets.push_back({static_cast<int>(i), w});
        }
        // Tab follows the template's order, not the places on the screen.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focusChain);
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_list_free(focusChain);
        if (defaultButton)
            gtk_window_set_default(GTK_WINDOW(window), defaultButton);
    }

    // Dialog units to pixels: the font's quarter character across and
    // eighth of its height down, or more where a widget needs more room.
    void place()
    {
        PangoFontMetrics *metrics =
            pango_context_get_metrics(gtk_widget_get_pango_context(window), nullptr, nullptr);
        double across = pango_font_metrics_get_approximate_char_width(metrics) / 4.0 / PANGO_SCALE;
        double down = (pango_font_metrics_get_ascent(metrics) +
                       pango_font_metrics_get_descent(metrics)) / 8.0 / PANGO_SCALE;
        pango_font_metrics_unref(metrics);

        const std::vector<DialogControl> &controls = model.controls();
        for (const Widget &w : widgets) {
            const DialogControl &c = controls[w.index];
            const DialogRect r = shownPlace(c);
            if (r.width <= 0 || r.height <= 0)
                continue;
            GtkRequisition least, natural;
            gtk_widget_get_preferred_size(w.widget, &least, &natural);
            // Texts are shown whole; boxes may be narrower than they would like.
            const bool boxLike = c.kind == ControlKind::Edit ||
                                 c.kind == ControlKind::Password ||
                                 c.kind == ControlKind::ComboBox;
            across = std::max(across, double(boxLike ? least.width : natural.width) / r.width);
            down = std::max(down, double(least.height) / r.height);
        }
        for (const Widget &w : widgets) {
            const DialogRect r = shownPlace(controls[w.index]);
            const int x = int(std::lround(r.x * across));
            const int y = int(std::lround(r.y * down));
            gtk_fixed_move(GTK_FIXED(fixed), w.widget, x, y);
            gtk_widget_set_size_request(w.widget, int(std::lround((r.x + r.width) * across)) - x,
                                        int(std::lround((r.y + r.height) * down)) - y);
        }
        const DialogRect &frame = model.frame();
        gtk_widget_set_size_request(fixed, int(std::lround(frame.width * across)),
                                    int(std::lround(frame.height * down)));
    }

    // A combo box's place includes its open list: shown, it is as tall as an
    // edit box.
    static DialogRect shownPlace(const DialogControl &c)
    {
        DialogRect r = c.place;
        if (c.kind == ControlKind::ComboBox)
            r.height = std::min(r.height, 12);
        return r;
    }

    // The user's work into the model.
    void readWidgets()
    {
        for (const Widget &w : widgets) {
            const DialogControl &c = model.controls()[w.index];
            if (c.kind == ControlKind::Edit || c.kind == ControlKind::Password) {
                model.setText(c.id, utf8ToUtf16(gtk_entry_get_text(GTK_ENTRY(w.widget))));
            } else if (c.kind == ControlKind::ComboBox) {
                gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w.widget));
                if (text)
                    model.setText(c.id, utf8ToUtf16(text));
                g_free(text);
            }
        }
    }

    // The model onto the screen.
    void writeWidgets()
    {
        syncing = true;
        for (const Widget &w : widgets) {
            const DialogControl &c = model.controls()[w.index];
            if (c.kind == ControlKind::Label)
                continue;
            gtk_widget_set_sensitive(w.widget, c.enabled);
            const std::string text = utf8(c.text);
            if (c.kind == ControlKind::Edit || c.kind == ControlKind::Password) {
                if (text != gtk_entry_get_text(GTK_ENTRY(w.widget)))
                    gtk_entry_set_text(GTK_ENTRY(w.widget), text.c_str());
                gtk_editable_set_editable(GTK_EDITABLE(w.widget), !c.readOnly);
            } else if (c.kind == ControlKind::ComboBox) {
                writeList(GTK_COMBO_BOX_TEXT(w.widget), c);
            }
        }
        syncing = false;
    }

    // A drop-down list shows one of its entries: a text that is none of them
    // (a protocol this dialog does not know) is shown as one more.
    void writeList(GtkComboBoxText *list, const DialogControl &c)
    {
        GtkTreeModel *rows = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
        std::vector<std::u16string> shown;
        GtkTreeIter row;
        for (gboolean more = gtk_tree_model_get_iter_first(rows, &row); more;
             more = gtk_tree_model_iter_next(rows, &row)) {
            gchar *text = nullptr;
            gtk_tree_model_get(rows, &row, 0, &text, -1);
            shown.push_back(utf8ToUtf16(text ? text : ""));
            g_free(text);
        }
        std::vector<std::u16string> wanted = c.entries;
        if (!c.text.empty() && std::find(wanted.begin(), wanted.end(), c.text) == wanted.end())
            wanted.push_back(c.text);
        if (shown != wanted) {
            gtk_combo_box_text_remove_all(list);
            for (const std::u16string &entry : wanted)
                gtk_combo_box_text_append_text(list, utf8(entry).c_str());
        }
        const auto at = std::find(wanted.begin(), wanted.end(), c.text);
        const int active = at == wanted.end() ? -1 : int(at - wanted.begin());
        if (gtk_combo_box_get_active(GTK_COMBO_BOX(list)) != active)
            gtk_combo_box_set_active(GTK_COMBO_BOX(list), active);
    }

    void command(int controlId)
    {
        if (syncing || model.ended())
            return;
        try {
            readWidgets();
            model.handler().onCommand(model, controlId);
        } catch (...) {
            // Not through GTK's frames: run() rethrows it.
            failure = std::current_exception();
            model.end(-1);
        }
        if (!model.ended())
            writeWidgets();
    }

    int controlIdOf(GtkWidget *widget) const
    {
        const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "qvodbc-control"));
        return model.controls()[index].id;
    }

    static void onClicked(GtkWidget *button, ShownDialog *self)
    {
        self->command(self->controlIdOf(button));
    }

    static void onChanged(GtkWidget *list, ShownDialog *self)
    {
        self->command(self->controlIdOf(list));
    }

    // Closing the window, and Escape, are Cancel.
    static gboolean onDelete(GtkWidget *, GdkEvent *, ShownDialog *self)
    {
        self->command(DialogModel::cancelId);
        return TRUE;  // the window goes when the dialog ends
    }

    // A digits-only box refuses anything else, as the user types or pastes.
    static void onInsertText(GtkEditable *box, const gchar *text, gint length, gint *,
                             gpointer)
    {
        const std::size_t size = length < 0 ? std::char_traits<char>::length(text) : length;
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                g_signal_stop_emission_by_name(box, "insert-text");
                gtk_widget_error_bell(GTK_WIDGET(box));
                return;
            }
        }
    }

    DialogModel &model;
    GtkWidget *window = nullptr;
    GtkWidget *fixed = nullptr;
    GtkWidget *defaultButton = nullptr;
    std::vector<Widget> widgets;
    bool syncing = false;
    std::exception_ptr failure;
};

class GtkDialogHost : public DialogHost {
public:
    bool interactive() const override { return true; }

    int runDialog(DialogModel &dialog) override
    {
        // One toolkit for the process: dialogs of several threads take turns.
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const Parent parent(dialog.parentWindow());
        ShownDialog shown(dialog, parent.window ? parent.window : owner());
        dialog.attach(this);
        dialog.handler().onInit(dialog);
        openDialogs.push_back(shown.gtkWindow());
        struct Leave {
            GtkDialogHost &host;
            DialogModel &dialog;
            ~Leave()
            {
                host.openDialogs.pop_back();
                dialog.attach(nullptr);
            }
        } leave{*this, dialog};
        shown.show();
        return shown.run(parent.foreign);
    }

    void messageBox(const std::u16string &text, const std::u16string &title,
                    MessageIcon icon) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        GtkWidget *box = gtk_message_dialog_new(
            owner(), GTK_DIALOG_MODAL,
            icon == MessageIcon::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
            "%s", utf8(text).c_str());
        gtk_window_set_title(GTK_WINDOW(box), utf8(title).c_str());
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
        gtk_window_set_position(GTK_WINDOW(box), owner() ? GTK_WIN_POS_CENTER_ON_PARENT
                                                         : GTK_WIN_POS_CENTER);
        gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        settle();
    }

    bool helpViewerAvailable() override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        GAppInfo *browser = g_app_info_get_default_for_type("text/html", FALSE);
        if (browser)
            g_object_unref(browser);
        return browser != nullptr;
    }

    void *openHelp(const std::u16string &page) override
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        gchar *uri = g_filename_to_uri(utf8(page).c_str(), nullptr, nullptr);
        if (!uri)
            return nullptr;
        GError *error = nullptr;
        const gboolean shown = gtk_show_uri_on_window(owner(), uri, GDK_CURRENT_TIME, &error);
        g_free(uri);
        if (error)
            g_error_free(error);
        // The browser's window is the user's to close: a token stands for it.
        return shown ? this : nullptr;
    }

    void closeHelp(void *) override {}

private:
    GtkWindow *owner() const { return openDialogs.empty() ? nullptr : openDialogs.back(); }

    std::recursive_mutex mutex;
    std::vector<GtkWindow *> openDialogs;  // innermost last: message boxes' owner
};

}  // namespace

extern "C" __attribute__((visibility("default"))) DialogHost *
qvodbcWindowDialogHost(int interfaceVersion, std::string *problem)
{
    if (interfaceVersion != windowHostInterface) {
        *problem = "the window module belongs to another build of the driver";
        return nullptr;
    }
    // The application's locale is its own: GTK would set it from the
    // environment, changing how the application reads and writes numbers.
    if (!gdk_display_get_default())
        gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
        const char *display = g_getenv("DISPLAY");
        *problem = std::string("GTK cannot open the display ") +
                   (display && *display ? display : g_getenv("WAYLAND_DISPLAY"));
        return nullptr;
    }
    return new GtkDialogHost;
}
