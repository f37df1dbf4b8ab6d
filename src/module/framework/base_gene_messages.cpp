// Coded messages: texts from the manager's catalogue, accumulated on the form, shown in
// boxes with the forms' own button captions.
#include "module/framework/base_gene.h"

#include "module/edition/edition.h"
#include "module/framework/control_access.h"
#include "module/framework/late_bound.h"
#include "module/framework/message_format.h"

#include "toolkit/font.h"
#include "platform/text.h"

#include <corvane/dispatch.h>

#include <exception>

namespace corvane::module {

using toolkit::MsgDlgBtn;
using toolkit::MsgDlgType;

namespace {

// A request carries at most this many arguments; the rest of the request is not read.
constexpr int MaxArguments = 10;

// A dialog kind together with the buttons a message type shows when the caller names none.
struct TypeInfo {
    MsgDlgType kind;
    toolkit::MsgDlgButtons buttons;
};

// Maps the type's first letter, in either case, to a dialog kind and buttons. C and W both give a
// warning with OK and Cancel, and an empty or unknown type gives a custom box with OK only.
TypeInfo typeInfo(const std::string& type)
{
    const char letter = type.empty() ? '\0' : platform::uppered(type)[0];
    switch (letter) {
    case 'C':
        return {MsgDlgType::Warning, {MsgDlgBtn::OK, MsgDlgBtn::Cancel}};
    case 'D':
        return {MsgDlgType::Warning, {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}};
    case 'E':
        return {MsgDlgType::Error, {MsgDlgBtn::OK}};
    case 'I':
        return {MsgDlgType::Information, {MsgDlgBtn::OK}};
    case 'Q':
        return {MsgDlgType::Confirmation, {MsgDlgBtn::OK, MsgDlgBtn::Cancel}};
    case 'W':
        return {MsgDlgType::Warning, {MsgDlgBtn::OK, MsgDlgBtn::Cancel}};
    default:
        return {MsgDlgType::Custom, {MsgDlgBtn::OK}};
    }
}

// Button captions used in place of the toolkit's own when the UI code page is not 437. Each one
// passes through ToUIText, and only buttons the box shows get one.
const std::pair<MsgDlgBtn, const char*> ButtonCaptions[] = {
    {MsgDlgBtn::Yes, "是(&Y)"},        {MsgDlgBtn::No, "否(&N)"},         {MsgDlgBtn::OK, "确定"},
    {MsgDlgBtn::Cancel, "取消"},       {MsgDlgBtn::Abort, "中断(&A)"},    {MsgDlgBtn::Retry, "重试(&R)"},
    {MsgDlgBtn::Ignore, "忽略(&I)"},   {MsgDlgBtn::All, "全部(&A)"},      {MsgDlgBtn::NoToAll, "全否(&o)"},
    {MsgDlgBtn::YesToAll, "全是(&A)"}, {MsgDlgBtn::Help, "帮助(&H)"},
};

// Splits at ";" without reading past `limit` fields; the last field keeps the rest only
// when keepRest is set.
std::vector<std::string> splitFields(const std::string& text, std::size_t limit)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Always yields at least one field, even for empty text. Once limit fields are taken, the text
    // after them is dropped: "E;1;a;b" with limit 3 gives "E", "1" and "a".
    while (fields.size() < limit) {
        const std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

} // namespace

// Fetches a message's format text from the manager by type and number; when the call gives
// nothing, a fallback naming the type and number is used. The text is then decoded from database
// text, and kept as it was if decoding throws.
std::string TfrmBaseGene::GetMessageText(const std::string& type, const std::string& number)
{
    std::string text = "Can not Get Message\rType= " + type + ", ID= " + number + " ";
    if (auto answer = tryInvoke(Manager, "GetMessage", {Variant(type), Variant(number)}))
        text = answer->toText();
    try {
        return fromDB(Variant(text)).toText();
    } catch (const std::exception&) {
        return text;
    }
}

// Records a "type;number;arguments" request on the form and shows it when the number is positive.
// MessageCodes gets every request, and MessageTexts gets each formatted text not already within
// it; an empty request clears both.
void TfrmBaseGene::ReportMessage(const std::string& request)
{
    // With the edition's quiet flag set, nothing is recorded or shown while cancel has focus.
    if (edition().quietWhileCancelFocused && cancelFocused())
        return;
    if (request.empty()) {
        MessageCodes.clear();
        MessageTexts.clear();
        return;
    }
    MessageCodes += request + "; ";

    // type, number, then up to ten arguments; a longer request is not read further.
    const std::vector<std::string> fields = splitFields(request, 2 + MaxArguments);
    const std::string type = fields[0];
    std::string number = fields.size() > 1 ? fields[1] : std::string();
    const std::int64_t value = platform::parseInteger(number).value_or(0);
    // Only a positive number is shown: "E;000001;x" parses to 1 and opens an error box, while a
    // zero, negative or non-numeric number is only recorded.
    const bool show = value > 0;
    std::vector<std::string> arguments(fields.begin() + std::min<std::size_t>(2, fields.size()), fields.end());
    if (arguments.empty())
        arguments.emplace_back();
    // A number that is not shown loses its first character before the lookup, so "-000004" asks
    // for "000004".
    if (!show && !number.empty())
        number.erase(0, 1);

    const std::string format = GetMessageText(type, number);
    // When the format cannot be filled, unformattedMessage builds the text instead.
    const std::string text = formatMessage(format, arguments).value_or(unformattedMessage(format, arguments));
    // The check is by substring, so a text already contained in an earlier one is not added again.
    if (MessageTexts.find(text) == std::string::npos)
        MessageTexts += text + "; ";
    if (show)
        ShowMessageDialog(text, typeInfo(type).kind, {MsgDlgBtn::OK});
}

// Records a plain error text under the code "E;-1". A text that trims to nothing clears both
// records, as an empty request does in ReportMessage.
void TfrmBaseGene::RecordError(const std::string& text)
{
    if (edition().quietWhileCancelFocused && cancelFocused())
        return;
    const std::string trimmed = std::string(platform::trimmed(text));
    if (trimmed.empty()) {
        MessageCodes.clear();
        MessageTexts.clear();
        return;
    }
    MessageCodes += "E;-1; ";
    if (MessageTexts.find(trimmed) == std::string::npos)
        MessageTexts += trimmed + "; ";
}

// Shows a catalogue message in a box and returns the dialog's result. At most ten arguments are
// used, one empty argument is passed when none are given, and an empty buttons set takes the
// type's defaults.
int TfrmBaseGene::ShowCodedMessage(const std::string& type, const std::string& number,
                                   const std::vector<std::string>& arguments, toolkit::MsgDlgButtons buttons)
{
    const std::string format = GetMessageText(type, number);
    std::vector<std::string> args(arguments.begin(),
                                  arguments.begin() + std::min<std::size_t>(arguments.size(), MaxArguments));
    if (args.empty())
        args.emplace_back();
    const std::string text = formatMessage(format, args).value_or(unformattedMessage(format, args));
    const TypeInfo info = typeInfo(type);
    return ShowMessageDialog(text, info.kind, buttons.empty() ? info.buttons : buttons);
}

// Shows a message box owned by the form, in the UI code page's font, and returns its result. While
// PageChanging holds only error boxes appear; any other kind returns 0 at once.
int TfrmBaseGene::ShowMessageDialog(const std::string& text, MsgDlgType kind, toolkit::MsgDlgButtons buttons)
{
    if (PageChanging && kind != MsgDlgType::Error)
        return 0;
    toolkit::MessageBoxRequest box;
    box.text = text;
    box.caption = caption();
    box.kind = kind;
    box.buttons = buttons;
    box.owner = this;
    if (UICodePage() != "437") {
        for (const auto& [button, label] : ButtonCaptions)
            if (buttons.has(button))
                box.captions[button] = ToUIText(label);
    }
    toolkit::Font font;
    TCodeConverter::ApplyCodePageFont(UIKind(), font);
    box.fontName = font.name();
    box.fontCharset = font.charset();
    const int result = toolkit::DialogService::current().messageBox(box);
    // After an error box, focus goes back to the last focused control when it is not the form
    // itself and can take focus.
    if (kind == MsgDlgType::Error && LastFocused && LastFocused.get() != this && LastFocused->canFocus())
        LastFocused->setFocus();
    return result;
}

} // namespace corvane::module
