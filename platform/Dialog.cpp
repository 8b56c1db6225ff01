/*
 * Keeps a dialog's controls and relays a host's user actions to them. Controls are found by number
 * or by a name compared without regard to ASCII case. Each user action first resolves a control
 * the user can act on, then checks its kind and state and changes the model. For lists and buttons
 * it then calls the handler's onCommand, which may end the dialog; the host checks ended() after
 * the call returns.
 */
#include "platform/Dialog.h"

#include <stdexcept>

#include "platform/DialogHost.h"

namespace {

// Only ASCII a to z are folded, so other letters must match exactly.
char16_t foldCase(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool equalNoCase(const std::u16string &a, const std::u16string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

// An empty prefix matches any text, which is how an empty selection picks the first entry.
bool startsWithNoCase(const std::u16string &text, const std::u16string &prefix)
{
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

// At most 9 digits keeps the value below 1,000,000,000, so the int cannot overflow. Signs and
// blanks are refused, so "-1" is not read as a number. For example, "007" gives 7.
bool parseNumber(const std::u16string &text, int &number)
{
    if (text.empty() || text.size() > 9)
        return false;
    number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
    }
    return true;
}

}  // namespace

DialogModel::DialogModel(std::u16string caption, std::vector<DialogControl> controls,
                         DialogHandler &handler, void *parentWindow)
    : captionText(std::move(caption)), controlList(std::move(controls)), behaviour(handler),
      parent(parentWindow)
{
}

const DialogControl *DialogModel::find(int id) const
{
    for (const DialogControl &c : controlList)
        if (c.id == id)
            return &c;
    return nullptr;
}

const DialogControl *DialogModel::find(const std::u16string &idOrName) const
{
    int id = 0;
    // Text made only of digits is always taken as a number, so a control named "12" is reached
    // only through its id.
    if (parseNumber(idOrName, id))
        return find(id);
    // Labels are skipped because they all carry id -1 and are not acted on.
    for (const DialogControl &c : controlList)
        if (c.kind != ControlKind::Label && equalNoCase(c.name, idOrName))
            return &c;
    return nullptr;
}

DialogControl *DialogModel::control(int id)
{
    // The model itself is non-const here, so dropping const from the shared lookup is sound.
    return const_cast<DialogControl *>(find(id));
}

std::u16string DialogModel::text(int id) const
{
    const DialogControl *c = find(id);
    return c ? c->text : std::u16string();
}

void DialogModel::setText(int id, const std::u16string &text)
{
    if (DialogControl *c = control(id))
        c->text = text;
}

void DialogModel::enable(int id, bool enabled)
{
    if (DialogControl *c = control(id))
        c->enabled = enabled;
}

void DialogModel::setReadOnly(int id, bool readOnly)
{
    if (DialogControl *c = control(id))
        c->readOnly = readOnly;
}

void DialogModel::addEntry(int id, const std::u16string &entry)
{
    if (DialogControl *c = control(id))
        c->entries.push_back(entry);
}

bool DialogModel::selectEntry(int id, const std::u16string &text)
{
    DialogControl *c = control(id);
    if (!c)
        return false;
    // The first match in list order wins: with entries "Apple" and "Apricot", the text "ap"
    // selects "Apple". Only the text changes; the handler is not called.
    for (const std::u16string &entry : c->entries) {
        if (startsWithNoCase(entry, text)) {
            c->text = entry;
            return true;
        }
    }
    return false;
}

void DialogModel::end(int result)
{
    // This only records the result; the host's loop sees ended() once the current handler call
    // returns.
    hasEnded = true;
    endValue = result;
}

DialogHost &DialogModel::host() const
{
    // Hosts attach themselves only for the length of runDialog, so a call outside that window
    // throws.
    if (!shower)
        throw std::logic_error("a dialog asked for its host while no host showed it");
    return *shower;
}

DialogControl *DialogModel::usable(const std::u16string &idOrName, std::u16string &refusal)
{
    DialogControl *c = const_cast<DialogControl *>(find(idOrName));
    // Checks go in this order: an unknown control is reported before a disabled one. The caller
    // passes an empty refusal, so an empty one afterwards means the control is usable.
    if (!c)
        refusal = u"no such control";
    else if (!c->enabled)
        refusal = u"the control is disabled";
    return refusal.empty() ? c : nullptr;
}

std::u16string DialogModel::userTypes(const std::u16string &name, const std::u16string &text)
{
    std::u16string refusal;
    DialogControl *c = usable(name, refusal);
    if (!c)
        return refusal;
    if (c->kind != ControlKind::Edit && c->kind != ControlKind::Password)
        return u"the control is no edit box";
    if (c->readOnly)
        return u"the control is read-only";
    // The whole text is checked, so one letter refuses all of it; an empty text passes.
    if (c->digitsOnly)
        for (char16_t ch : text)
            if (ch < u'0' || ch > u'9')
                return u"the control takes digits only";
    // The typed text replaces the old text rather than adding to it, and no handler is told.
    c->text = text;
    return std::u16string();
}

std::u16string DialogModel::userSelects(const std::u16string &name, const std::u16string &entry)
{
    std::u16string refusal;
    DialogControl *c = usable(name, refusal);
    if (!c)
        return refusal;
    if (c->kind != ControlKind::ComboBox)
        return u"the control is no list";
    // The entry is matched as a case-insensitive prefix through selectEntry, and the handler runs
    // only after a successful selection.
    if (!selectEntry(c->id, entry))
        return u"the list has no such entry";
    behaviour.onCommand(*this, c->id);
    return std::u16string();
}

std::u16string DialogModel::userPresses(const std::u16string &name)
{
    std::u16string refusal;
    DialogControl *c = usable(name, refusal);
    if (!c)
        return refusal;
    if (c->kind != ControlKind::Button)
        return u"the control is no button";
    // Pressing does not end the dialog by itself; the handler decides whether to call end.
    behaviour.onCommand(*this, c->id);
    return std::u16string();
}

void DialogModel::userCloses()
{
    // cancelId is passed whether or not any control carries that id.
    behaviour.onCommand(*this, cancelId);
}
