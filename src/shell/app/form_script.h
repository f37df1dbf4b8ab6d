#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::shell {

class FormScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What the unattended run does on a program's form, step by step, as a person would:
/// data of the demo, not code of the shell. A JSON file:
///
///     {"program": "BANKLIST", "steps": [
///         {"set": "cbo01.ItemIndex", "to": "0"},                 // a property by path
///         {"lookup": "sp02.BeginEdit", "choose": ["1001"]},       // F2, rows by code
///         {"pick-date": "edPrintDate"},                          // the date picker's day
///         {"screenshot": "form.png"},                            // the form as shown
///         {"click": "btnOk"}]}
///
/// A "lookup" or "pick-date" step may also name a "screenshot" of its dialog.
struct FormScript {
    struct Step {
        enum class Kind { Set, Lookup, PickDate, Screenshot, Click };
        Kind kind;
        std::string target;               ///< a control, or a property path for Set
        std::string value;                ///< Set's text
        std::vector<std::string> codes;   ///< Lookup's rows
        std::string screenshot;           ///< file name, "" for none
    };
    std::string program;
    std::vector<Step> steps;

    /// Raises FormScriptError naming the file and what is wrong.
    static FormScript load(const std::filesystem::path& file);
    static FormScript parse(const std::string& json, const std::string& source = "form script");
};

} // namespace corvane::shell
