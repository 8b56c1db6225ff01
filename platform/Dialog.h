// A dialog as data: its template (caption, size, and the controls in tab
// order with their places in dialog units), each control's text and its
// enabled and read-only state, and the handler that gives the dialog its
// behaviour. A DialogHost (DialogHost.h) shows it and passes the user's
// actions to it; the handler reads and changes the controls through the
// model, never through a window system, so the same logic runs under every
// host.
#pragma once

#include <string>
#include <vector>

class DialogHost;
class DialogModel;

enum class ControlKind {
    Label,     // static text; '&' marks the mnemonic of the control after it
    Edit,
    Password,  // an edit box that shows its text masked
    ComboBox,  // a drop-down list: the user picks one of its entries
    Button,
};

// A place in dialog units: a quarter of the font's average character width
// across, an eighth of its height down.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DialogControl {
    int id = 0;  // -1 for a label
    ControlKind kind = ControlKind::Edit;
    // What scripts and transcripts call the control, besides its number.
    std::u16string name;
    std::u16string text;
    bool enabled = true;
    bool readOnly = false;
    bool digitsOnly = false;            // the user can type only digits
    bool isDefault = false;             // the button that Enter presses
    std::vector<std::u16string> entries;  // a combo box's list; a combo box's
                                          // place includes its open list
    DialogRect place;
};

// The dialog's behaviour, called by the host on the dialog's thread.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // Once, before the user sees the dialog: fill the controls.
    virtual void onInit(DialogModel &dialog) = 0;
    // A button was pressed (Cancel also when the user closes the window), or
    // the user picked another entry of a combo box.
    virtual void onCommand(DialogModel &dialog, int controlId) = 0;
};

class DialogModel {
public:
    // End value of a dialog that the user closed without a button of its own.
    static constexpr int cancelId = 2;

    DialogModel(std::u16string caption, std::vector<DialogControl> controls,
                DialogHandler &handler, void *parentWindow);

    const std::u16string &caption() const { return captionText; }
    // The client area's size in dialog units.
    const DialogRect &frame() const { return frameRect; }
    void setFrame(const DialogRect &frame) { frameRect = frame; }
    void *parentWindow() const { return parent; }
    const std::vector<DialogControl> &controls() const { return controlList; }
    DialogHandler &handler() const { return behaviour; }

    // The control of that number, or null.
    const DialogControl *find(int id) const;
    // The control of that number or name (compared without regard to case), or null.
    const DialogControl *find(const std::u16string &idOrName) const;

    // What the handler does to the controls (unknown numbers are ignored).
    std::u16string text(int id) const;
    void setText(int id, const std::u16string &text);
    void enable(int id, bool enabled);
    void setReadOnly(int id, bool readOnly);
    void addEntry(int id, const std::u16string &entry);
    // Selects the first entry that begins with text, without regard to case
    // (an empty text selects the first entry); answers false when none does.
    bool selectEntry(int id, const std::u16string &text);

    // Ends the dialog with the given value once the handler returns.
    void end(int result);
    bool ended() const { return hasEnded; }
    int result() const { return endValue; }

    // The host for message boxes and help, set while a host shows the dialog.
    DialogHost &host() const;
    void attach(DialogHost *shownBy) { shower = shownBy; }

    // The user's actions, as a host passes them on. Each answers an empty
    // text when done, else why the control refused it (it is unknown,
    // disabled, read-only, of another kind, or the text does not fit).
    std::u16string userTypes(const std::u16string &control, const std::u16string &text);
    std::u16string userSelects(const std::u16string &control, const std::u16string &entry);
    std::u16string userPresses(const std::u16string &control);
    // The user closes the window: the same as Cancel.
    void userCloses();

private:
    DialogControl *control(int id);
    // The control a user can act on, or null with the reason in `refusal`.
    DialogControl *usable(const std::u16string &idOrName, std::u16string &refusal);

    std::u16string captionText;
    DialogRect frameRect;
    std::vector<DialogControl> controlList;
    DialogHandler &behaviour;
    void *parent;
    DialogHost *shower = nullptr;
    bool hasEnded = false;
    int endValue = 0;
};
