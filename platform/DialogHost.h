// What shows dialogs, message boxes and help pages to the user. A process
// gets one host for its life, chosen on first use by the environment:
//
// - QVODBC_DIALOG_SCRIPT names a script: a ScriptedDialogHost replays its
//   steps as the user's actions and writes a transcript to the file that
//   QVODBC_DIALOG_TRANSCRIPT names (standard error when it is unset).
// - DISPLAY or WAYLAND_DISPLAY names a display: the window module beside
//   this code (libqvodbc-gtk.so, a GTK 3 window host) is loaded at run time
//   and shows real windows. The driver never links the toolkit: a machine
//   without it, or a display the module cannot open, gets the next host.
// - Otherwise the process has no display: a HeadlessDialogHost answers every
//   dialog as cancelled by the user and writes message boxes to the error
//   sink the caller gives (the driver's error trace).
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class DialogModel;

enum class MessageIcon { Information, Error };

class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Whether a user answers dialogs: false where every dialog would only
    // come back cancelled, so a caller can do without one.
    virtual bool interactive() const = 0;

    // Shows the dialog modally: the handler's onInit, then the user's actions
    // until the dialog ends. Answers its end value, or -1 when it cannot be
    // shown.
    virtual int runDialog(DialogModel &dialog) = 0;

    virtual void messageBox(const std::u16string &text, const std::u16string &title,
                            MessageIcon icon) = 0;

    // Whether a help viewer (the desktop's browser) can be reached at all.
    virtual bool helpViewerAvailable() = 0;
    // Opens an HTML help page. Answers the viewer's window (a token that
    // closeHelp takes), or null when the viewer cannot be started.
    virtual void *openHelp(const std::u16string &page) = 0;
    // Closes a viewer window that openHelp answered.
    virtual void closeHelp(void *window) = 0;
};

// Receives the text of each message box that no user could see.
using MessageSink = std::function<void(const std::u16string &)>;

// The process's host, made by the first call as the environment says; later
// calls answer the same host and ignore their argument.
DialogHost &processDialogHost(const MessageSink &errorSink);

// The window module's one export, by this name: it makes the process's
// window host, or answers null with the reason in `problem`. The module is
// built with the driver from the same sources; the version guards against a
// module left from another build.
constexpr int windowHostInterface = 1;
constexpr const char *windowHostModule = "libqvodbc-gtk.so";
constexpr const char *windowHostFactory = "qvodbcWindowDialogHost";
using WindowHostFactory = DialogHost *(*)(int interfaceVersion, std::string *problem);

class HeadlessDialogHost : public DialogHost {
public:
    explicit HeadlessDialogHost(MessageSink errorSink) : sink(std::move(errorSink)) {}

    bool interactive() const override { return false; }
    int runDialog(DialogModel &dialog) override;
    void messageBox(const std::u16string &text, const std::u16string &title,
                    MessageIcon icon) override;
    bool helpViewerAvailable() override { return false; }
    void *openHelp(const std::u16string &) override { return nullptr; }
    void closeHelp(void *) override {}

private:
    MessageSink sink;
};

// Replays a script as the user's actions. A script is read once; each line
// is one step, blank lines and lines starting with '#' aside:
//
//   set CONTROL TEXT       type TEXT (the rest of the line) into an edit box
//   select CONTROL ENTRY   pick the combo box entry that begins with ENTRY
//   press CONTROL          press a button
//   close                  close the window (as Cancel)
//   dump                   write every control's state to the transcript
//
// CONTROL is a control's number or name. Steps are taken in order across
// all the dialogs the process shows: a dialog takes steps until it ends, and
// one still open when the script runs out is closed. The transcript holds
// each dialog's controls when it opens, each step, each refused step, each
// message box, each help request and each dialog's end value; the text of a
// password box is never written, only a mask.
class ScriptedDialogHost : public DialogHost {
public:
    // Reads the script; a script that cannot be read makes every dialog
    // answer -1 (see problem()).
    ScriptedDialogHost(const std::string &scriptPath, const std::string &transcriptPath);
    ~ScriptedDialogHost() override;

    const std::string &problem() const { return problemText; }

    bool interactive() const override { return true; }
    int runDialog(DialogModel &dialog) override;
    void messageBox(const std::u16string &text, const std::u16string &title,
                    MessageIcon icon) override;
    bool helpViewerAvailable() override { return true; }
    void *openHelp(const std::u16string &page) override;
    void closeHelp(void *window) override;

private:
    void write(const std::string &line);
    void writeControls(const DialogModel &dialog);
    // Takes one step; answers false when no step is left.
    bool step(DialogModel &dialog);

    std::recursive_mutex mutex;  // dialogs on several threads take turns
    std::vector<std::string> steps;
    std::size_t next = 0;
    std::FILE *transcript = nullptr;
    bool ownTranscript = false;
    std::string problemText;
    int helpWindows = 0;
};
