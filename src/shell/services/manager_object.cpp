/*
 * Builds the work-center manager: one counter, one validator and one lookup window object share
 * the context and are returned by every Com_ call. It also adds message lookup, help and file-list
 * methods. Message texts come from the session database in the language chosen by the interface
 * code page. registerManagerClass lets the class registry create managers that all share one
 * context.
 */
#include "shell/services/manager_object.h"

#include "shell/services/counter_object.h"
#include "shell/services/file_list.h"
#include "shell/services/lookup_window_object.h"
#include "shell/services/services_context.h"
#include "shell/services/validator_object.h"

#include "erpdb/company_data.h"

#include <corvane/class_registry.h>

#include <charconv>
#include <cstdio>

namespace corvane::shell {

namespace {

// "6", "000006" or 6 all mean message 6; a sign or anything else is not a number.
int messageNumber(const Variant& number)
{
    // Integer variants are range-checked directly, so -1 or 1000000 fail.
    if (number.kind() == Variant::Kind::Integer) {
        const auto value = *number.asInteger();
        if (value < 0 || value > 999999)
            throw DispatchError("GetMessage: message number out of range");
        return static_cast<int>(value);
    }
    // In text form "000006" parses as 6, while "+6", " 6", "6a" or seven digits fail.
    const std::string text = detail::scalarText(number, "GetMessage number");
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The six-character limit keeps a text number within 0..999999, the same range as the integer
    // branch; the sign check rejects "-5".
    if (text.empty() || text.size() > 6 || ec != std::errc() || end != text.data() + text.size() || value < 0)
        throw DispatchError("GetMessage: \"" + text.substr(0, 20) + "\" is not a message number");
    return value;
}

} // namespace

ManagerObject::ManagerObject(std::shared_ptr<ServicesContext> context, std::string program)
    : DispatchObject(ManagerClassName)
    , m_context(std::move(context))
    , m_counter(std::make_shared<CounterObject>(m_context))
    , m_validator(std::make_shared<ValidatorObject>(m_context, program))
    , m_lookupWindow(std::make_shared<LookupWindowObject>(m_context, program))
{
    addMethod("Com_Counter", [this](std::vector<Variant>& args) {
        expectArgs("Com_Counter", args, 0);
        // Every call hands out the same object, so any state it holds persists between calls.
        return Variant(std::shared_ptr<Dispatch>(m_counter));
    });
    addMethod("Com_Validator", [this](std::vector<Variant>& args) {
        expectArgs("Com_Validator", args, 0);
        return Variant(std::shared_ptr<Dispatch>(m_validator));
    });
    addMethod("Com_F2Window", [this](std::vector<Variant>& args) {
        expectArgs("Com_F2Window", args, 0);
        return Variant(std::shared_ptr<Dispatch>(m_lookupWindow));
    });
    // Read from the config on each access.
    addProperty("ProductID", [this] { return Variant(m_context->config.productId); });
    addMethod("GetMessage", [this](std::vector<Variant>& args) {
        expectArgs("GetMessage", args, 2);
        return Variant(GetMessage(args[0], args[1]));
    });
    addMethod("CallHelp", [this](std::vector<Variant>& args) {
        expectArgs("CallHelp", args, 1);
        CallHelp(args[0]);
        return Variant();
    });
    addMethod("GetFileList", [this](std::vector<Variant>& args) {
        expectArgs("GetFileList", args, 1);
        return Variant(GetFileList(args[0]));
    });
}

ManagerObject::~ManagerObject() = default;

std::shared_ptr<ManagerObject> ManagerObject::create(ServicesConfig config, ManagerSession session)
{
    return std::make_shared<ManagerObject>(std::make_shared<ServicesContext>(std::move(config), std::move(session)));
}

std::string ManagerObject::GetMessage(const Variant& type, const Variant& number)
{
    const std::string letter = detail::scalarText(type, "GetMessage type");
    // Only a single upper-case ASCII letter is accepted; "a" or "AB" fail.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
        throw DispatchError("GetMessage: \"" + letter.substr(0, 20) + "\" is not a type letter");
    const int value = messageNumber(number);
    std::optional<std::string> text;
    try {
        // The language comes from config.uiCodePage, and the text is read through the session
        // database's connection.
        text = erpdb::messageText(m_context->sessionDatabase().connection(), letter[0], value,
                                  erpdb::languageOfCodePage(m_context->config.uiCodePage));
    } catch (const erpdb::DbError& error) {
        throw DispatchError(error.what());
    }
    if (text)
        return *text;
    // The text a form shows when it has no catalogue at all, so the code stays visible.
    char fallback[64];
    // Type 'E' with number 42 gives "Can not Get Message\rType= E, ID= 000042 "; the number has at
    // most six digits, so the text fits in 64 bytes.
    std::snprintf(fallback, sizeof fallback, "Can not Get Message\rType= %c, ID= %06d ", letter[0], value);
    return fallback;
}

void ManagerObject::CallHelp(const Variant& topic)
{
    const auto parts = detail::scalarTexts(topic, "CallHelp [subsystem, topic]");
    // The topic must be a one-dimensional array of exactly two scalars.
    if (parts.size() != 2)
        throw DispatchError("CallHelp needs [subsystem, topic], not " + std::to_string(parts.size()) + " element(s)");
    // Without a help hook, a valid call does nothing.
    if (m_context->showHelp)
        m_context->showHelp(parts[0], parts[1]);
}

std::string ManagerObject::GetFileList(const Variant& file)
{
    const auto parts = detail::scalarTexts(file, "GetFileList [file name]");
    if (parts.size() != 1)
        throw DispatchError("GetFileList needs [file name], not " + std::to_string(parts.size()) + " element(s)");
    // A single-element array is required; a bare string fails in scalarTexts before the file is
    // looked up.
    return fileListText(m_context->config.packageFolders, parts[0], m_context->config.fileListForm);
}

void registerManagerClass(ServicesConfig config, ManagerSession session)
{
    // The context is created once and captured by the factory, so every manager created by name
    // shares its session, databases and dialogs.
    auto context = std::make_shared<ServicesContext>(std::move(config), std::move(session));
    ClassRegistry::instance().registerClass(ManagerClassName,
                                            [context] { return std::make_shared<ManagerObject>(context); });
}

} // namespace corvane::shell
