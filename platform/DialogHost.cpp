/*
 * Chooses the process's dialog host and implements the headless and scripted hosts.
 * processDialogHost decides once: a scripted host when QVODBC_DIALOG_SCRIPT is set, else a window
 * host loaded from a module beside this code when a display is named, else a headless host. The
 * scripted host reads steps from a file and drives each DialogModel through its user-action
 * methods. It writes a transcript of every dialog, its controls, each step and any refusal,
 * message boxes and help requests. One mutex serialises the transcript writes.
 */
#include "platform/DialogHost.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/Module.h"

namespace {

// Shown in place of a password box's text.
const char passwordMask[] = "********";

std::string utf8(const std::u16string &text)
{
    return utf16ToUtf8(text);
}

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// A control's text as the transcript may show it.
std::string shownText(const DialogControl &control, const std::u16string &text)
{
    // A fixed mask of eight asterisks hides both the password and its length. An empty password
    // shows as "".
    if (control.kind == ControlKind::Password && !text.empty())
        return passwordMask;
    return utf8(text);
}

// The word that starts `line` at `from`, and where the text after it and its
// blank starts.
std::string word(const std::string &line, std::size_t from, std::size_t &rest)
{
    // Words are split at single blanks. For "set user Ann Lee" from 0, this answers "set" with
    // rest 4; from 4 it answers "user" with rest 9, leaving the text "Ann Lee".
    std::size_t end = line.find(' ', from);
    if (end == std::string::npos) {
        rest = line.size();
        return line.substr(from);
    }
    rest = end + 1;
    return line.substr(from, end - from);
}

std::string trimRight(std::string line)
{
    // Dropping carriage returns lets scripts saved with CRLF line ends parse the same.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

bool isSet(const char *variable)
{
    const char *value = std::getenv(variable);
    // A variable set to an empty value counts as unset.
    return value && *value;
}

// The window module beside this code, when a display is named and the
// module loads and opens it; else null, with the reason told to the sink
// (nothing when the module is not installed: a machine without the toolkit).
DialogHost *windowHost(const MessageSink &errorSink)
{
    // Without a named display no window can appear, so this gives up silently.
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return nullptr;
    // The module's own file is found from the address of this function. The window module's path
    // is that file's directory, with its slash, plus windowHostModule.
    const std::string self = moduleFileOf(reinterpret_cast<const void *>(&windowHost));
    const std::string path = self.substr(0, self.rfind('/') + 1) + windowHostModule;
    if (self.empty() || access(path.c_str(), F_OK) != 0)
        return nullptr;
    // This reports the reason to the sink, if one is given, and answers null, so each failure
    // below returns in one line.
    auto tell = [&](const std::string &problem) {
        if (errorSink)
            errorSink(utf8ToUtf16("No window can be shown: " + problem));
        return nullptr;
    };
    // Kept for the process: a toolkit cannot be unloaded safely.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module)
        return tell(dlerror());
    auto factory = reinterpret_cast<WindowHostFactory>(dlsym(module, windowHostFactory));
    if (!factory)
        return tell(path + " has no " + windowHostFactory);
    std::string problem;
    // The factory receives windowHostInterface and, when it answers null, puts its reason in
    // problem.
    DialogHost *host = factory(windowHostInterface, &problem);
    return host ? host : tell(problem);
}

}  // namespace

DialogHost &processDialogHost(const MessageSink &errorSink)
{
    // A function-local static is initialised once, even with concurrent first calls. Only the
    // first caller's errorSink takes part in the choice, and the host lives until the process
    // exits.
    static std::unique_ptr<DialogHost> host = [&]() -> std::unique_ptr<DialogHost> {
        const char *script = std::getenv("QVODBC_DIALOG_SCRIPT");
        if (script && *script) {
            const char *transcript = std::getenv("QVODBC_DIALOG_TRANSCRIPT");
            auto scripted =
                std::make_unique<ScriptedDialogHost>(script, transcript ? transcript : "");
            // A scripted host with a problem is still used: its runDialog writes the problem to
            // the transcript and answers -1.
            if (!scripted->problem().empty() && errorSink)
                errorSink(utf8ToUtf16(scripted->problem()));
            return scripted;
        }
        if (DialogHost *window = windowHost(errorSink))
            return std::unique_ptr<DialogHost>(window);
        return std::make_unique<HeadlessDialogHost>(errorSink);
    }();
    return *host;
}

// The model is never attached or initialised here, so the handler never runs.
int HeadlessDialogHost::runDialog(DialogModel &)
{
    // Nobody can answer it: as if the user had cancelled at once.
    return 0;
}

void HeadlessDialogHost::messageBox(const std::u16string &text, const std::u16string &title,
                                    MessageIcon)
{
    // The icon is ignored, and without a sink the message is dropped.
    if (sink)
        sink(title + u": " + text);
}

ScriptedDialogHost::ScriptedDialogHost(const std::string &scriptPath,
                                       const std::string &transcriptPath)
{
    if (transcriptPath.empty()) {
        transcript = stderr;
    } else {
        // Append mode keeps earlier runs in the same transcript. ownTranscript is true only for a
        // file opened here, so the destructor never closes stderr.
        transcript = std::fopen(transcriptPath.c_str(), "a");
        ownTranscript = transcript != nullptr;
        if (!transcript) {
            transcript = stderr;
            problemText = "the dialog transcript " + transcriptPath + " cannot be written";
        }
    }
    std::ifstream in(scriptPath);
    if (!in) {
        // With no steps loaded, problemText makes every runDialog refuse at once.
        problemText = "the dialog script " + scriptPath + " cannot be read";
        return;
    }
    for (std::string line; std::getline(in, line);) {
        line = trimRight(line);
        // Blank lines and lines starting with '#' are dropped; every other line becomes one step.
        if (line.empty() || line[0] == '#')
            continue;
        steps.push_back(line);
    }
}

ScriptedDialogHost::~ScriptedDialogHost()
{
    if (ownTranscript)
        std::fclose(transcript);
}

void ScriptedDialogHost::write(const std::string &line)
{
    // The mutex is recursive because runDialog and messageBox already hold it when they call
    // write, and a handler may call messageBox on the same thread. Flushing after each line keeps
    // the transcript complete if the process stops.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::fputs((line + "\n").c_str(), transcript);
    std::fflush(transcript);
}

void ScriptedDialogHost::writeControls(const DialogModel &dialog)
{
    for (const DialogControl &c : dialog.controls()) {
        // Only inputs are listed, one per line, for example: 3 user "ann" read-only [a|b].
        if (c.kind == ControlKind::Button || c.kind == ControlKind::Label)
            continue;
        std::string line = "  " + std::to_string(c.id) + " " + utf8(c.name) + " " +
                           quoted(shownText(c, c.text));
        if (!c.enabled)
            line += " disabled";
        if (c.readOnly)
            line += " read-only";
        if (!c.entries.empty()) {
            line += " [";
            for (std::size_t i = 0; i < c.entries.size(); ++i)
                line += (i ? "|" : "") + utf8(c.entries[i]);
            line += "]";
        }
        write(line);
    }
}

int ScriptedDialogHost::runDialog(DialogModel &dialog)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!problemText.empty()) {
        write("dialog " + quoted(utf8(dialog.caption())) + " cannot be shown: " + problemText);
        return -1;
    }
    // The host is attached before onInit so the handler can use host() while filling controls. The
    // controls are dumped after onInit so the transcript shows the filled values.
    dialog.attach(this);
    dialog.handler().onInit(dialog);
    write("dialog " + quoted(utf8(dialog.caption())) + " opened");
    writeControls(dialog);
    // Each step may end the dialog through the handler. When the steps run out, the dialog is
    // closed as Cancel, and if the handler still does not end it, it is ended with 0 so the loop
    // stops.
    while (!dialog.ended()) {
        if (!step(dialog)) {
            write("script ended: the dialog is closed");
            dialog.userCloses();
            if (!dialog.ended())
                dialog.end(0);
        }
    }
    // Detaching makes any later host() call throw.
    dialog.attach(nullptr);
    write("dialog ended with " + std::to_string(dialog.result()));
    return dialog.result();
}

bool ScriptedDialogHost::step(DialogModel &dialog)
{
    // next is never reset, so a later dialog picks up the script where the previous one stopped.
    if (next >= steps.size())
        return false;
    const std::string line = steps[next++];
    std::size_t rest = 0;
    const std::string verb = word(line, 0, rest);
    std::size_t textStart = rest;
    const std::string controlName = rest < line.size() ? word(line, rest, textStart) : "";
    const std::u16string control = utf8ToUtf16(controlName);
    const std::u16string text =
        utf8ToUtf16(textStart < line.size() ? line.substr(textStart) : std::string());

    // The control is looked up only to decide whether the echoed text must be masked.
    const DialogControl *target = dialog.find(control);
    std::string echo = "> " + verb;
    if (!controlName.empty())
        echo += " " + controlName;
    if (verb == "set" || verb == "select")
        echo += " " + quoted(target ? shownText(*target, text) : utf8(text));
    write(echo);

    std::u16string refusal;
    if (verb == "set")
        refusal = dialog.userTypes(control, text);
    else if (verb == "select")
        refusal = dialog.userSelects(control, text);
    else if (verb == "press")
        refusal = dialog.userPresses(control);
    else if (verb == "close")
        dialog.userCloses();
    else if (verb == "dump")
        writeControls(dialog);
    else
        refusal = u"unknown step";
    // A refusal is logged and the script goes on; only running out of steps answers false.
    if (!refusal.empty())
        write("  refused: " + utf8(refusal));
    return true;
}

void ScriptedDialogHost::messageBox(const std::u16string &text, const std::u16string &title,
                                    MessageIcon icon)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    write(std::string("message box ") + quoted(utf8(title)) +
          (icon == MessageIcon::Error ? " error" : " information") + ":");
    std::string body = utf8(text);
    std::size_t start = 0;
    // The loop continues while start is at most the size, so a trailing newline yields a final
    // empty line and an empty text yields one empty line. For example, "a\nb" is written as "  |
    // a" then "  | b".
    while (start <= body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        write("  | " + body.substr(start, end - start));
        start = end + 1;
    }
}

void *ScriptedDialogHost::openHelp(const std::u16string &page)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Each call answers the next count, 1, 2, and so on, which closeHelp prints back.
    write("help " + quoted(utf8(page)));
    // A stand-in for the viewer's window: a distinct non-null token.
    return reinterpret_cast<void *>(static_cast<std::uintptr_t>(++helpWindows));
}

void ScriptedDialogHost::closeHelp(void *window)
{
    // Nothing is closed; the number is only written to the transcript.
    write("help window " + std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
          " closed");
}
