/*
 * Turns command-line arguments into ShellOptions and provides the usage text. Flag options set
 * booleans, and valued options are looked up in a table of setters that take the next argument. An
 * unknown argument, or a password on the command line, raises UsageError. After the scan, the
 * rules that combine options are checked, so the order of the arguments never matters for them.
 */
#include "shell/app/shell_options.h"

#include <functional>
#include <map>

namespace corvane::shell {

std::string shellUsage()
{
    return "usage: corvane-shell [options]\n"
           "  --user ID --company ID --database NAME   login (the login dialog asks for what is missing)\n"
           "  --password-file FILE                     password from a file only its owner can read\n"
           "  --password-stdin                         password from the first line of standard input\n"
           "  --program CODE|FILE                      program to start (BANKLIST or BanklistC.so)\n"
           "  --edition EDITION                        that edition of its plug-in (9.0, 7.0; default the newest)\n"
           "  --modeless                               start programs modeless\n"
           "  --batch JSON | --batch-file FILE|-       submit a job without a window, print its number\n"
           "  --unattended [--screenshots DIR]         run the demo path with scripted dialogs\n"
           "    [--form-script FILE]                   what to do on the form (JSON steps)\n"
           "  --plugin-dir DIR                         look for plug-ins here first (repeatable)\n"
           "  --help-dir DIR                           the HTML help folder\n"
           "  --help | --version\n"
           "Without a display (no DISPLAY or WAYLAND_DISPLAY) only --batch and --unattended run, offscreen;\n"
           "QT_QPA_PLATFORM=offscreen draws the windows without a screen.\n"
           "exit codes: 0 submitted, 1 not submitted, 2 bad input or no display, 3 login refused,\n"
           "4 plug-in failed\n";
}

ShellOptions parseShellOptions(const std::vector<std::string>& args)
{
    ShellOptions options;
    using Setter = std::function<void(const std::string&)>;
    // The setters capture the local options by reference. A repeated option overwrites its value,
    // except --plugin-dir, which appends and keeps the order given.
    const std::map<std::string, Setter> valued = {
        {"--user", [&](const std::string& v) { options.user = v; }},
        {"--company", [&](const std::string& v) { options.company = v; }},
        {"--database", [&](const std::string& v) { options.database = v; }},
        {"--password-file", [&](const std::string& v) { options.passwordFile = v; }},
        {"--program", [&](const std::string& v) { options.program = v; }},
        {"--edition", [&](const std::string& v) { options.edition = v; }},
        {"--form-script", [&](const std::string& v) { options.formScript = v; }},
        {"--batch", [&](const std::string& v) { options.batchJson = v; }},
        {"--batch-file", [&](const std::string& v) { options.batchFile = v; }},
        {"--screenshots", [&](const std::string& v) { options.screenshots = v; }},
        {"--plugin-dir", [&](const std::string& v) { options.pluginFolders.emplace_back(v); }},
        {"--help-dir", [&](const std::string& v) { options.helpFolder = v; }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This check comes first for every argument. The rfind-at-0 prefix test also catches the
        // "--password=secret" form, which is in neither the flags nor the table.
        if (arg == "--password" || arg.rfind("--password=", 0) == 0)
            throw UsageError("a password on the command line is visible to every user of the machine; use "
                             "--password-file or --password-stdin");
        // Flags may be repeated; a second occurrence changes nothing.
        if (arg == "--help" || arg == "-h") {
            options.showUsage = true;
        } else if (arg == "--version") {
            options.showVersion = true;
        } else if (arg == "--password-stdin") {
            options.passwordStdin = true;
        } else if (arg == "--unattended") {
            options.unattended = true;
        } else if (arg == "--modeless") {
            options.modeless = true;
        } else if (const auto found = valued.find(arg); found != valued.end()) {
            // A valued option as the last argument is an error. Otherwise the next argument is
            // taken verbatim even when it starts with "--": "--user --modeless" sets the user to
            // "--modeless".
            if (i + 1 >= args.size())
                throw UsageError(arg + " needs a value");
            found->second(args[++i]);
        } else {
            // Positional arguments are rejected here as well, since every accepted argument is an
            // option.
            throw UsageError("unknown option " + arg);
        }
    }
    // These conflicts are checked only after the whole scan, so "--batch-file x --batch y" is
    // caught just as "--batch y --batch-file x" is.
    if (options.batchJson && options.batchFile)
        throw UsageError("give the job either with --batch or with --batch-file, not both");
    if (options.passwordFile && options.passwordStdin)
        throw UsageError("give the password either with --password-file or with --password-stdin, not both");
    // A batch file of "-" means standard input, which --password-stdin already reads for the
    // password.
    if (options.passwordStdin && options.batchFile && *options.batchFile == "-")
        throw UsageError("standard input cannot hold both the password and the job");
    // --screenshots and --form-script are accepted only together with --unattended, wherever it
    // appears in the arguments.
    if (options.screenshots && !options.unattended)
        throw UsageError("--screenshots belongs to --unattended");
    if (options.formScript && !options.unattended)
        throw UsageError("--form-script belongs to --unattended");
    return options;
}

} // namespace corvane::shell
