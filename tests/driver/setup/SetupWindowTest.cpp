// The setup dialog as a real window: an X server of the test's own (Xvfb),
// the application's calls (SQLConfigDataSource, SQLDriverConnect through
// unixODBC) on the main thread, where the driver shows its GTK window, and a
// user on a second thread who types, tabs and clicks with real X events
// (xdotool) and looks at the widgets through GTK on the dialog's own thread.
// Each test runs in a process of its own (one dialog host per process).
//
// With --screenshot FILE the program instead opens the dialog for a new data
// source and writes a picture of it (scripts/screenshot).
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "IniFile.h"
#include "OdbcIni.h"

namespace {

using namespace std::chrono_literals;

const char caption[] = "Korrin for ODBC Data Source Setup";
const char driver[] = "Orvex QV ODBC Driver";

// Held while this process chooses a display number, so that the tests that
// ctest runs side by side never start on the same free number: a name in
// the abstract socket namespace, bound by one process at a time and freed
// when it closes or the process dies. Unlike a lock file it leaves nothing
// in any folder.
class ChoosingTurn {
public:
    ChoosingTurn()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const char name[] = "qvodbc-test-xvfb-choice";
        std::memcpy(address.sun_path + 1, name, sizeof name - 1);
        const socklen_t length = offsetof(sockaddr_un, sun_path) + 1 + sizeof name - 1;
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0)
                return;  // without a socket, choose unguarded
            close(fd);
            fd = -1;
            std::this_thread::sleep_for(20ms);
        }
    }
    ~ChoosingTurn()
    {
        if (fd >= 0)
            close(fd);
    }
    ChoosingTurn(const ChoosingTurn &) = delete;
    ChoosingTurn &operator=(const ChoosingTurn &) = delete;

private:
    int fd = -1;
};

// An X server of the test's own, on a display number that no server holds
// (no lock file, no socket), chosen in turn. It listens on the abstract
// socket alone (-nolisten unix), so it makes no /tmp/.X11-unix, and a number
// held by a server elsewhere on the machine (another mount namespace, its
// lock file out of sight) fails its start and the next is tried. With
// -displayfd, which says when the server is ready, it makes no
// /tmp/.X<n>-lock either. It ends on SIGTERM when the test process ends,
// whichever way.
class XServer {
public:
    XServer()
    {
        ChoosingTurn turn;
        const int first = 100 + getpid() % 800;
        for (int number = first; number < first + 40 && display.empty(); ++number) {
            const std::string n = std::to_string(number);
            if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0 ||
                access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0)
                continue;
            if (start(number))
                display = ":" + n;
        }
    }
    ~XServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string display;  // empty when no server started

private:
    bool start(int number)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // A test process that dies (a crash, ctest's timeout) still ends
            // its server cleanly.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const std::string name = ":" + std::to_string(number);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                   "1280x1024x24", "-nolisten", "tcp", "-nolisten", "unix", "-noreset",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // The number and its line end, which the server writes apart: a pipe
        // closed between the two writes would end the server.
        std::string ready;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            ready += c;
        close(pipeFds[0]);
        if (c == '\n' && ready == std::to_string(number))
            return true;
        waitpid(pid, nullptr, 0);
        pid = -1;
        return false;
    }

    pid_t pid = -1;
};

bool commandExists(const std::string &name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs fn on the GTK thread (the dialog's, inside its event loop) and waits
// for its answer. An idle source, never g_main_context_invoke: that would
// run fn right here while no loop is running.
template <class Result>
bool onGtk(std::function<Result()> fn, Result &result, std::chrono::milliseconds wait = 5s)
{
    struct Call {
        std::function<Result()> fn;
        std::promise<Result> answer;
    };
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    std::future<Result> future = call->answer.get_future();
    auto *held = new std::shared_ptr<Call>(call);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto &c = *static_cast<std::shared_ptr<Call> *>(data);
            c->answer.set_value(c->fn());
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<Call> *>(data); });
    if (future.wait_for(wait) != std::future_status::ready)
        return false;
    result = future.get();
    return true;
}

// Waits until cond, run on the GTK thread, holds.
bool eventually(const std::function<bool()> &cond, std::chrono::milliseconds wait = 10s)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        bool holds = false;
        if (onGtk<bool>(cond, holds, 1s) && holds)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Called on the GTK thread only; a null title stands for any.
GtkWindow *visibleWindow(const char *title, bool messageBox)
{
    GtkWindow *found = nullptr;
    GList *toplevels = gtk_window_list_toplevels();
    for (GList *l = toplevels; l; l = l->next) {
        GtkWindow *w = GTK_WINDOW(l->data);
        const char *t = gtk_window_get_title(w);
        if (gtk_widget_get_mapped(GTK_WIDGET(w)) && t && (!title || std::strcmp(t, title) == 0) &&
            GTK_IS_MESSAGE_DIALOG(w) == messageBox)
            found = w;
    }
    g_list_free(toplevels);
    return found;
}

void collect(GtkWidget *widget, std::vector<GtkWidget *> &all)
{
    all.push_back(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget *child, gpointer data) {
                collect(child, *static_cast<std::vector<GtkWidget *> *>(data));
            },
            &all);
}

GtkWidget *named(GtkWindow *window, const std::string &name)
{
    std::vector<GtkWidget *> all;
    collect(GTK_WIDGET(window), all);
    for (GtkWidget *w : all)
        if (name == gtk_widget_get_name(w))
            return w;
    return nullptr;
}

// The control that holds the keyboard: the focused widget or the control it
// is part of (a combo box focuses a button inside it).
std::string focusedControl(GtkWindow *window)
{
    for (GtkWidget *w = window ? gtk_window_get_focus(window) : nullptr; w;
         w = gtk_widget_get_parent(w)) {
        const std::string name = gtk_widget_get_name(w);
        if (name.compare(0, 3, "Gtk") != 0)
            return name;
    }
    return "(none)";
}

// A control's state as the user sees it.
struct Box {
    bool found = false;
    bool sensitive = false;
    bool editable = false;
    bool masked = false;
    std::string text;
};

const std::vector<std::string> plainBoxes = {"ZEV_OSUSER", "ZEV_OSPASSWORD"};
const std::vector<std::string> sslBoxes = {"KEY_STORE",           "KEY_STORE_PASSPHRASE",
                                           "TRUST_STORE",         "TRUST_STORE_PASSPHRASE",
                                           "ZEV_IDENTITY2",       "ZEV_TENANT"};

// The user in front of the screen.
class User {
public:
    explicit User(std::string requests) : browserRequests(std::move(requests)) {}

    // Waits for the setup dialog (or a message box) and gives it the keyboard.
    bool sees(bool messageBox = false, const char *title = caption)
    {
        Window id = 0;
        const bool shown = eventually([&] {
            GtkWindow *w = visibleWindow(title, messageBox);
            if (w)
                id = GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(w)));
            return w != nullptr;
        });
        if (shown)
            xdo("windowfocus --sync " + std::to_string(id));
        return shown;
    }

    // Keys as xdotool names them ("Tab", "Return", "alt+r", "ctrl+a").
    void key(const std::string &keys) { xdo("key --delay 20 " + keys); }
    void type(const std::string &text) { xdo("type --delay 10 '" + text + "'"); }

    // A real click in the middle of a control of the dialog.
    void click(const std::string &name)
    {
        int x = -1, y = -1;
        eventually([&] {
            GtkWindow *w = visibleWindow(caption, false);
            GtkWidget *target = w ? named(w, name) : nullptr;
            if (!target)
                return false;
            GtkAllocation at;
            gtk_widget_get_allocation(target, &at);
            gdk_window_get_origin(gtk_widget_get_window(target), &x, &y);
            x += at.x + at.width / 2;
            y += at.y + at.height / 2;
            return true;
        });
        ASSERT_GE(x, 0) << "no control " << name;
        // The server takes the move before the click: no need to wait for it.
        xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    Box box(const std::string &name)
    {
        Box b;
        onGtk<bool>(
            [&] {
                GtkWindow *w = visibleWindow(caption, false);
                GtkWidget *widget = w ? named(w, name) : nullptr;
                if (!widget)
                    return false;
                b.found = true;
                b.sensitive = gtk_widget_is_sensitive(widget);
                if (GTK_IS_ENTRY(widget)) {
                    b.editable = gtk_editable_get_editable(GTK_EDITABLE(widget));
                    b.masked = !gtk_entry_get_visibility(GTK_ENTRY(widget));
                    b.text = gtk_entry_get_text(GTK_ENTRY(widget));
                } else if (GTK_IS_COMBO_BOX_TEXT(widget)) {
                    gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget));
                    b.text = text ? text : "";
                    g_free(text);
                }
                return true;
            },
            b.found);
        return b;
    }

    // Whether the box's text comes to be `text`.
    bool boxShows(const std::string &name, const std::string &text)
    {
        for (int tries = 0; tries < 100; ++tries) {
            if (box(name).text == text)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Whether the control `name` comes to hold the keyboard.
    bool focusIs(const std::string &name)
    {
        return eventually([&] { return focusedControl(visibleWindow(caption, false)) == name; },
                          3s);
    }

    std::string focus()
    {
        std::string name;
        onGtk<std::string>([] { return focusedControl(visibleWindow(caption, false)); }, name);
        return name;
    }

    // The message box that opens: its type and text; closed with Return.
    std::pair<GtkMessageType, std::string> messageBox(const char *title = caption)
    {
        std::pair<GtkMessageType, std::string> shown{GTK_MESSAGE_OTHER, "(no message box)"};
        if (!sees(true, title))
            return shown;
        bool read = false;
        onGtk<bool>(
            [&] {
                GtkWindow *w = visibleWindow(title, true);
                gchar *text = nullptr;
                g_object_get(w, "message-type", &shown.first, "text", &text, nullptr);
                shown.second = text ? text : "";
                g_free(text);
                return true;
            },
            read);
        key("Return");
        eventually([&] { return visibleWindow(title, true) == nullptr; });
        if (title == caption)
            sees();  // the keyboard back to the dialog
        return shown;
    }

    const std::string browserRequests;

private:
    void xdo(const std::string &arguments)
    {
        const std::string command = "xdotool " + arguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
};

// Which application call the user acts on; a close asked for an earlier
// one must not reach a later dialog.
std::atomic<int> round{0};

// Ends whatever the user left open, so that the application's call returns.
void closeEverything()
{
    bool done = false;
    const int mine = round;
    onGtk<bool>(
        [mine] {
            if (mine != round)
                return false;
            if (GtkWindow *box = visibleWindow(nullptr, true))
                gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
            else if (GtkWindow *dialog = visibleWindow(caption, false))
                gtk_window_close(dialog);
            return true;
        },
        done, 1s);
}

// A home of the test's own, in its temporary folder: GTK and its settings
// store (dconf) make folders and files in the user's runtime folder, or
// ~/.cache where none is set, even when no display opens.
void useHome(const std::string &home)
{
    for (const char *dir : {"", "/cache", "/runtime"})
        mkdir((home + dir).c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
}

class SetupWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!commandExists("Xvfb"))
            skipReason = "Xvfb is not installed (Debian package xvfb)";
        else if (!commandExists("xdotool"))
            skipReason = "xdotool is not installed (Debian package xdotool)";
        else {
            server = new XServer;
            if (server->display.empty())
                skipReason = "Xvfb did not start";
        }
    }
    static void TearDownTestSuite() { delete server; }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        setenv("DISPLAY", server->display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus here
        setenv("GTK_THEME", "Adwaita", 1);
        home = ini.directory + "/home";
        useHome(home);
        // A stand-in browser, the desktop's only one, records what it is asked to open.
        for (const char *dir : {"/data", "/data/applications", "/config", "/empty"})
            mkdir((home + dir).c_str(), 0700);
        const std::string browser = home + "/browser";
        std::ofstream(browser) << "#!/bin/sh\necho \"$@\" >> '" << home << "/requests'\n";
        chmod(browser.c_str(), 0700);
        std::ofstream(home + "/data/applications/standin-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=" << browser
            << " %u\nMimeType=text/html;\n";
        std::ofstream(home + "/config/mimeapps.list")
            << "[Default Applications]\ntext/html=standin-browser.desktop\n";
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (home + "/empty").c_str(), 1);
        // The system's MIME database tells an HTML page; its browsers stay out.
        setenv("XDG_DATA_DIRS", (home + "/empty:/usr/share").c_str(), 1);
        odbcIni = ini.directory + "/odbc.ini";
    }

    // Runs the application's call here while the user acts on a thread of
    // their own; anything the user leaves open is closed.
    template <class Call>
    auto withUser(Call call, const std::function<void(User &)> &act) -> decltype(call())
    {
        User user(home + "/requests");
        std::atomic<bool> returned{false};
        std::thread acting([&] {
            act(user);
            // The user's last keys may still be on their way.
            for (int wait = 0; wait < 50 && !returned; ++wait)
                std::this_thread::sleep_for(100ms);
            while (!returned) {
                closeEverything();
                std::this_thread::sleep_for(100ms);
            }
        });
        auto result = call();
        returned = true;
        acting.join();
        ++round;
        return result;
    }

    BOOL configure(WORD request, const std::string &attributes)
    {
        std::string list = attributes;
        for (char &c : list)
            if (c == '|')
                c = '\0';
        list += '\0';
        static int windowStandIn;  // no window of this process: the dialog has no owner
        return SQLConfigDataSource(reinterpret_cast<HWND>(&windowStandIn), request, driver,
                                   list.c_str());
    }

    std::map<std::string, std::string> source(const std::string &name)
    {
        return section(odbcIni, name);
    }

    static std::string skipReason;
    static XServer *server;
    OdbcIni ini;
    std::string home;
    std::string odbcIni;
};

std::string SetupWindow::skipReason;
XServer *SetupWindow::server = nullptr;

// Adding a data source: the window asks, the keyboard goes through the boxes
// in the dialog's order (skipping the other protocol's), and OK stores what
// was typed, the password scrambled.
TEST_F(SetupWindow, AddTypesTabsAndSavesScrambled)
{
    const BOOL done = withUser([&] { return configure(ODBC_ADD_DSN, "ZEV=prefilled"); },
                               [&](User &user) {
        ASSERT_TRUE(user.sees()) << "no setup dialog";
        const Box dsn = user.box("DSN");
        EXPECT_TRUE(dsn.editable && dsn.sensitive && dsn.text.empty());
        EXPECT_EQ(user.box("ZEV").text, "prefilled");
        EXPECT_EQ(user.box("ZEV_PROTOCOL").text, "TovoLogin");
        for (const std::string &name : plainBoxes)
            EXPECT_TRUE(user.box(name).sensitive) << name;
        for (const std::string &name : sslBoxes)
            EXPECT_FALSE(user.box(name).sensitive) << name;
        EXPECT_TRUE(user.box("ZEV_OSPASSWORD").masked);

        ASSERT_TRUE(user.focusIs("DSN")) << user.focus();
        user.type("QvTyped");
        // What each box gets as Tab reaches it, in the dialog's order.
        struct Step {
            const char *box;
            const char *typed;
            const char *shown;
        };
        const Step steps[] = {
            {"ZEV_PROTOCOL", nullptr, nullptr},
            {"ZEV_PORT", "x0", "0"},  // digits only
            {"ZEV_HOSTNAME", "localhost", "localhost"},
            {"ZEV", "demo", "demo"},
            {"ZEV_OSUSER", "demo", "demo"},
            {"ZEV_OSPASSWORD", "demo", "demo"},
            {"PROPERTIES", nullptr, nullptr},
            {"OK", nullptr, nullptr},
            {"Cancel", nullptr, nullptr},
            {"Test", nullptr, nullptr},
            {"Help", nullptr, nullptr},
            {"DSN", nullptr, nullptr},
        };
        for (const Step &step : steps) {
            user.key("Tab");
            ASSERT_TRUE(user.focusIs(step.box)) << "after Tab: " << user.focus();
            if (!step.typed)
                continue;
            user.key("ctrl+a");
            user.type(step.typed);
            EXPECT_TRUE(user.boxShows(step.box, step.shown)) << step.box;
        }
        EXPECT_TRUE(user.boxShows("DSN", "QvTyped"));
        user.key("Return");  // OK is the default button
    });
    EXPECT_TRUE(done);
    auto added = source("QvTyped");
    EXPECT_EQ(added["Driver"], driver);
    EXPECT_EQ(added["ZEV_HOSTNAME"], "localhost");
    EXPECT_EQ(added["ZEV_PORT"], "0");
    EXPECT_EQ(added["ZEV"], "demo");
    EXPECT_EQ(added["ZEV_PROTOCOL"], "TovoLogin");
    EXPECT_EQ(added["ZEV_OSUSER"], "demo");
    EXPECT_TRUE(isScrambled(added["ZEV_OSPASSWORD"])) << added["ZEV_OSPASSWORD"];
}

// Switching the protocol with the keyboard turns the login boxes over; OK
// keeps only the chosen protocol's values.
TEST_F(SetupWindow, ProtocolSwitchEnablesItsBoxes)
{
    const BOOL done = withUser([&] { return configure(ODBC_CONFIG_DSN, "DSN=QvLogin"); },
                               [&](User &user) {
        ASSERT_TRUE(user.sees());
        EXPECT_EQ(user.box("ZEV_OSUSER").text, "demo");
        user.key("alt+r");  // P&rotocol
        ASSERT_TRUE(user.focusIs("ZEV_PROTOCOL")) << user.focus();
        user.key("Down");
        ASSERT_TRUE(user.boxShows("ZEV_PROTOCOL", "TovoLoginSSL"));
        for (const std::string &name : plainBoxes)
            EXPECT_FALSE(user.box(name).sensitive) << name;
        for (const std::string &name : sslBoxes)
            EXPECT_TRUE(user.box(name).sensitive) << name;
        // The store boxes follow ZEV at once.
        user.key("alt+z");
        ASSERT_TRUE(user.focusIs("ZEV"));
        user.key("Tab");
        ASSERT_TRUE(user.focusIs("KEY_STORE")) << user.focus();
        user.type("/keys/shop.jks");
        user.key("Tab");
        ASSERT_TRUE(user.focusIs("KEY_STORE_PASSPHRASE")) << user.focus();
        EXPECT_TRUE(user.box("KEY_STORE_PASSPHRASE").masked);
        user.type("key secret");
        EXPECT_TRUE(user.boxShows("KEY_STORE_PASSPHRASE", "key secret"));
        user.click("OK");
    });
    EXPECT_TRUE(done);
    auto stored = source("QvLogin");
    EXPECT_EQ(stored["ZEV_PROTOCOL"], "TovoLoginSSL");
    EXPECT_EQ(stored["KEY_STORE"], "/keys/shop.jks");
    EXPECT_TRUE(isScrambled(stored["KEY_STORE_PASSPHRASE"])) << stored["KEY_STORE_PASSPHRASE"];
    EXPECT_EQ(stored["ZEV_OSUSER"], "");
    EXPECT_EQ(stored["ZEV_OSPASSWORD"], "");
    EXPECT_FALSE(contains(readFile(odbcIni), "secret"));
}

// An installer error shows in a message box of its own: here a registration
// whose configuration directory does not exist.
TEST_F(SetupWindow, InstallerErrorShowsInAMessageBox)
{
    setenv("ODBCSYSINI", (ini.directory + "/missing/deeper").c_str(), 1);
    void *library = dlopen(QVODBC_DRIVER_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto registerServer = reinterpret_cast<int (*)()>(dlsym(library, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    const int answer = withUser([&] { return registerServer(); }, [&](User &user) {
        const auto shown = user.messageBox(driver);
        EXPECT_EQ(shown.first, GTK_MESSAGE_ERROR) << shown.second;
        EXPECT_EQ(shown.second.rfind("Install Driver Failed (", 0), 0u) << shown.second;
    });
    EXPECT_EQ(answer, 1);
}

// A protocol the dialog does not know is shown as it stands, with the plain
// login's boxes, and kept by OK.
TEST_F(SetupWindow, UnknownProtocolIsShownAndKept)
{
    std::ofstream(odbcIni, std::ios::app)
        << "[QvOther]\nDriver=Orvex QV ODBC Driver\nZEV_PROTOCOL=Kerberos\nZEV_OSUSER=clerk\n";
    const BOOL done = withUser([&] { return configure(ODBC_CONFIG_DSN, "DSN=QvOther"); },
                               [&](User &user) {
        ASSERT_TRUE(user.sees());
        EXPECT_EQ(user.box("ZEV_PROTOCOL").text, "Kerberos");
        EXPECT_EQ(user.box("ZEV_OSUSER").text, "clerk");
        for (const std::string &name : plainBoxes)
            EXPECT_TRUE(user.box(name).sensitive) << name;
        for (const std::string &name : sslBoxes)
            EXPECT_FALSE(user.box(name).sensitive) << name;
        user.key("Return");
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(source("QvOther")["ZEV_PROTOCOL"], "Kerberos");
    EXPECT_EQ(source("QvOther")["ZEV_OSUSER"], "clerk");
}

// Cancel, by its button or by Escape, stores nothing of what was typed.
TEST_F(SetupWindow, CancelAndEscapeSaveNothing)
{
    const auto before = source("QvLogin");
    for (const char *how : {"click", "Escape"}) {
        const BOOL done = withUser([&] { return configure(ODBC_CONFIG_DSN, "DSN=QvLogin"); },
                                   [&](User &user) {
            ASSERT_TRUE(user.sees());
            const Box dsn = user.box("DSN");
            EXPECT_EQ(dsn.text, "QvLogin");
            EXPECT_FALSE(dsn.editable);  // an existing data source keeps its name
            user.key("alt+h");           // &Hostname
            ASSERT_TRUE(user.focusIs("ZEV_HOSTNAME")) << user.focus();
            user.key("ctrl+a");
            user.type("elsewhere");
            EXPECT_TRUE(user.boxShows("ZEV_HOSTNAME", "elsewhere"));
            if (std::string(how) == "click")
                user.click("Cancel");
            else
                user.key("Escape");
        });
        EXPECT_TRUE(done) << how;
        EXPECT_EQ(source("QvLogin"), before) << how;
    }
}

// Test Connection shows the outcome in a message box: rows under the
// information icon, the failed step under the error icon.
TEST_F(SetupWindow, TestConnectionShowsSuccessAndFailure)
{
    const auto before = source("QvLogin");
    withUser([&] { return configure(ODBC_CONFIG_DSN, "DSN=QvLogin"); }, [&](User &user) {
        ASSERT_TRUE(user.sees());
        user.click("Test");
        const auto passed = user.messageBox();
        EXPECT_EQ(passed.first, GTK_MESSAGE_INFO) << passed.second;
        EXPECT_TRUE(contains(passed.second, "Connection succesful")) << passed.second;
        EXPECT_TRUE(contains(passed.second, "company = ")) << passed.second;

        user.key("alt+a");  // P&assword
        ASSERT_TRUE(user.focusIs("ZEV_OSPASSWORD")) << user.focus();
        user.key("ctrl+a");
        user.type("wrong");
        user.click("Test");
        const auto failed = user.messageBox();
        EXPECT_EQ(failed.first, GTK_MESSAGE_ERROR) << failed.second;
        EXPECT_TRUE(contains(failed.second, "SQLDriverConnect failed")) << failed.second;
        EXPECT_FALSE(contains(failed.second, "wrong")) << failed.second;
        user.key("Escape");
    });
    EXPECT_EQ(source("QvLogin"), before);
    EXPECT_FALSE(contains(readFile(odbcIni), "[qvodbc connection test")) << readFile(odbcIni);
}

// Help hands the page beside the driver to the desktop's browser.
TEST_F(SetupWindow, HelpAsksTheBrowserForThePage)
{
    withUser([&] { return configure(ODBC_ADD_DSN, ""); }, [&](User &user) {
        ASSERT_TRUE(user.sees());
        user.click("Help");
        const std::string driverPath = QVODBC_DRIVER_PATH;
        const std::string page = driverPath.substr(0, driverPath.rfind('/')) + "/qvodbc.html";
        // The browser gets the page as a path or as a file URI, as its
        // desktop entry asks.
        bool asked = false;
        for (int tries = 0; tries < 100 && !asked; ++tries) {
            const std::string request = readFile(user.browserRequests);
            asked = request == page + "\n" || request == "file://" + page + "\n";
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(asked) << readFile(user.browserRequests);
        user.key("Escape");
    });
}

TEST_F(SetupWindow, HelpWithoutABrowserSaysSo)
{
    // No desktop file anywhere: nothing opens an HTML page.
    setenv("XDG_DATA_DIRS", (home + "/empty").c_str(), 1);
    unlink((home + "/config/mimeapps.list").c_str());
    unlink((home + "/data/applications/standin-browser.desktop").c_str());
    withUser([&] { return configure(ODBC_ADD_DSN, ""); }, [&](User &user) {
        ASSERT_TRUE(user.sees());
        user.click("Help");
        const auto shown = user.messageBox();
        EXPECT_EQ(shown.first, GTK_MESSAGE_ERROR);
        EXPECT_EQ(shown.second, "Cannot load help viewer library");
        user.key("Escape");
    });
}

struct ConnectAnswer {
    SQLRETURN code = 0;
    std::string out;
};

ConnectAnswer driverConnect(const std::string &in, SQLUSMALLINT completion, SQLHWND window)
{
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLCHAR out[2048] = {};
    SQLSMALLINT length = 0;
    ConnectAnswer answer;
    answer.code = SQLDriverConnect(dbc, window, (SQLCHAR *)in.c_str(), SQL_NTS, out, sizeof out,
                                   &length, completion);
    answer.out = (const char *)out;
    if (SQL_SUCCEEDED(answer.code))
        SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return answer;
}

// SQLDriverConnect asks for the missing server values and connects with them.
TEST_F(SetupWindow, DriverConnectAsksAndConnects)
{
    const ConnectAnswer answer = withUser(
        [&] { return driverConnect("DSN=QvDemo;ZEV=demo", SQL_DRIVER_COMPLETE, nullptr); },
        [&](User &user) {
            ASSERT_TRUE(user.sees());
            const Box dsn = user.box("DSN");
            EXPECT_EQ(dsn.text, "< File DSN >");
            EXPECT_FALSE(dsn.editable);
            EXPECT_EQ(user.box("ZEV").text, "demo");
            for (const auto &[key, value] :
                 {std::pair<std::string, std::string>{"h", "localhost"}, {"p", "0"},
                  {"u", "demo"}, {"a", "demo"}}) {
                user.key("alt+" + key);
                user.key("ctrl+a");
                user.type(value);
            }
            EXPECT_TRUE(user.boxShows("ZEV_OSPASSWORD", "demo"));
            user.key("Return");
        });
    ASSERT_EQ(answer.code, SQL_SUCCESS) << answer.out;
    EXPECT_TRUE(contains(answer.out, "ZEV_HOSTNAME=localhost;ZEV=demo;ZEV_PROTOCOL=TovoLogin;"
                                     "ZEV_PORT=0;ZEV_OSUSER=demo;ZEV_OSPASSWORD="))
        << answer.out;

    // The user's Cancel at the window: SQL_NO_DATA.
    const ConnectAnswer cancelled = withUser(
        [&] { return driverConnect("DSN=QvDemo;ZEV=demo", SQL_DRIVER_COMPLETE_REQUIRED, nullptr); },
        [&](User &user) {
            ASSERT_TRUE(user.sees());
            user.key("Escape");
        });
    EXPECT_EQ(cancelled.code, SQL_NO_DATA);
}

// The application's window owns the dialog, whether a GTK window of the
// process or an X11 window by its id.
TEST_F(SetupWindow, ParentWindowOwnsTheDialog)
{
    gtk_disable_setlocale();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget *application = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(application), "Application");
    gtk_widget_show(application);
    const Window applicationId = GDK_WINDOW_XID(gtk_widget_get_window(application));
    struct Case {
        const char *name;
        SQLHWND parent;
    };
    for (const Case &c : {Case{"GTK window", (SQLHWND)application},
                          Case{"X11 window", (SQLHWND)(uintptr_t)applicationId}}) {
        const ConnectAnswer answer = withUser(
            [&] { return driverConnect("DSN=QvDemo;ZEV=demo", SQL_DRIVER_PROMPT, c.parent); },
            [&](User &user) {
                ASSERT_TRUE(user.sees()) << c.name;
                Window owner = 0;
                bool read = false;
                onGtk<bool>(
                    [&] {
                        GtkWindow *dialog = visibleWindow(caption, false);
                        XGetTransientForHint(
                            GDK_DISPLAY_XDISPLAY(gdk_display_get_default()),
                            GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog))), &owner);
                        return true;
                    },
                    read);
                EXPECT_EQ(owner, applicationId) << c.name;
                user.key("Escape");
            });
        EXPECT_EQ(answer.code, SQL_NO_DATA) << c.name;
    }
    gtk_widget_destroy(application);
}

// A display named but not to be opened (no server there): the driver runs
// as without a display, so a prompting connect is tried as
// SQL_DRIVER_NOPROMPT would try it, and says why in its error trace.
TEST(SetupWindowWithoutServer, DisplayThatCannotBeOpenedActsAsNone)
{
    OdbcIni ini;
    useHome(ini.directory + "/home");
    const std::string trace = ini.directory + "/trace.log";
    setenv("DISPLAY", ":9999", 1);
    setenv("QVDBC_JVM_OPTIONS", ("-Dqvdbc.log.file=" + trace).c_str(), 1);
    const ConnectAnswer refused = driverConnect(
        "DSN=QvDemo;ZEV_HOSTNAME=localhost;ZEV_PROTOCOL=TovoLogin;ZEV_OSUSER=demo;"
        "ZEV_OSPASSWORD=wrong",
        SQL_DRIVER_COMPLETE, nullptr);
    EXPECT_EQ(refused.code, SQL_ERROR);
    const ConnectAnswer connected =
        driverConnect("DSN=QvDemo;ZEV=demo", SQL_DRIVER_COMPLETE, nullptr);
    EXPECT_EQ(connected.code, SQL_SUCCESS) << connected.out;
    EXPECT_TRUE(contains(readFile(trace), "No window can be shown: GTK cannot open the display :9999"))
        << readFile(trace);
}

}  // namespace

namespace {

// The picture for the README: the dialog for a new data source.
int screenshot(const char *file)
{
    XServer server;
    if (server.display.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    OdbcIni ini;
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GTK_THEME", "Adwaita", 1);
    std::atomic<bool> returned{false};
    int status = 1;
    std::thread taking([&] {
        bool saved = false, answered = false;
        eventually([] { return visibleWindow(caption, false) != nullptr; });
        std::this_thread::sleep_for(1s);  // drawn, not only mapped
        onGtk<bool>([&] {
            GtkWindow *w = visibleWindow(caption, false);
            if (!w)
                return false;
            GdkWindow *window = gtk_widget_get_window(GTK_WIDGET(w));
            GdkPixbuf *picture = gdk_pixbuf_get_from_window(
                window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
            saved = picture && gdk_pixbuf_save(picture, file, "png", nullptr, "compression", "9",
                                               nullptr);
            if (picture)
                g_object_unref(picture);
            return true;
        }, answered);
        status = saved ? 0 : 1;
        while (!returned) {
            closeEverything();
            std::this_thread::sleep_for(100ms);
        }
    });
    static int windowStandIn;
    const char attributes[] = "ZEV=demo\0ZEV_PORT=7150\0ZEV_HOSTNAME=erp.example.com\0\0";
    SQLConfigDataSource(reinterpret_cast<HWND>(&windowStandIn), ODBC_ADD_DSN, driver,
                        attributes);
    returned = true;
    taking.join();
    if (status != 0)
        std::fprintf(stderr, "no picture of the dialog was taken\n");
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0)
        return screenshot(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
