/*
 * Reads an unattended run's form script from JSON into a FormScript. load reads the file and hands
 * the text to parse, which checks the steps in order and throws FormScriptError naming the source
 * and the one-based step at the first problem. A step's kind comes from the first of "set",
 * "lookup", "pick-date" and "click" it contains, and a step with only a "screenshot" becomes a
 * Screenshot step.
 */
#include "shell/app/form_script.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <iterator>

namespace corvane::shell {

namespace {

// A missing or non-string value gives an empty string.
std::string text(const QJsonObject& object, const char* key)
{
    return object.value(key).toString().toStdString();
}

} // namespace

FormScript FormScript::load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FormScriptError("cannot read the form script " + file.string());
    return parse(std::string(std::istreambuf_iterator<char>(in), {}), file.string());
}

FormScript FormScript::parse(const std::string& json, const std::string& source)
{
    QJsonParseError error{};
    // The document must be an object: a top-level JSON array parses but is refused here.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FormScriptError(source + ": not a JSON object (" + error.errorString().toStdString() + ")");
    const QJsonObject root = document.object();
    FormScript script;
    script.program = text(root, "program");
    // A missing or non-array "steps" gives an empty array, and so a script with no steps.
    const QJsonArray steps = root.value("steps").toArray();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QJsonObject object = steps[i].toObject();
        const std::string where = source + ": step " + std::to_string(i + 1);
        Step step{};
        // A screenshot must be a plain file name: a slash or backslash anywhere, or a leading dot
        // (which also rules out "." and ".."), is refused.
        step.screenshot = text(object, "screenshot");
        // A picture lands in the screenshots folder and nowhere else.
        if (!step.screenshot.empty()
            && (step.screenshot.find_first_of("/\\") != std::string::npos || step.screenshot.front() == '.'))
            throw FormScriptError(where + ": a screenshot is a plain file name, not \"" + step.screenshot + "\"");
        // The branches fix the precedence, so a step holding both "set" and "click" is a Set step.
        if (object.contains("set")) {
            step.kind = Step::Kind::Set;
            step.target = text(object, "set");
            // "to" must be a JSON string: {"to": 0} is refused, while {"to": "0"} is accepted.
            if (!object.value("to").isString())
                throw FormScriptError(where + ": \"set\" needs a text \"to\"");
            step.value = text(object, "to");
        } else if (object.contains("lookup")) {
            step.kind = Step::Kind::Lookup;
            step.target = text(object, "lookup");
            // A non-string code becomes an empty string, yet it still counts toward the list not
            // being empty.
            for (const QJsonValue code : object.value("choose").toArray())
                step.codes.push_back(code.toString().toStdString());
            if (step.codes.empty())
                throw FormScriptError(where + ": \"lookup\" needs the codes to \"choose\"");
        } else if (object.contains("pick-date")) {
            step.kind = Step::Kind::PickDate;
            step.target = text(object, "pick-date");
        } else if (object.contains("click")) {
            step.kind = Step::Kind::Click;
            step.target = text(object, "click");
        } else if (!step.screenshot.empty()) {
            step.kind = Step::Kind::Screenshot;
        } else {
            throw FormScriptError(where + ": no \"set\", \"lookup\", \"pick-date\", \"click\" or \"screenshot\"");
        }
        // This catches both a missing control name and one that is not a string.
        if (step.kind != Step::Kind::Screenshot && step.target.empty())
            throw FormScriptError(where + ": no control named");
        script.steps.push_back(std::move(step));
    }
    return script;
}

} // namespace corvane::shell
