#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Commands.h"
#include "platform/script/Script.h"

namespace rs::app {
namespace {

struct HelpArgs {
    std::string topic;
    bool man = false;
};

// Every command's own help, sub-commands after their command, separated by a blank line.
void AllCommandHelp(const CLI::App& app, const std::string& path, std::string& out) {
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == "help") continue;
        const std::string name = path + " " + sub->get_name();
        std::string text = sub->help();
        // Outside its own parse a command's usage line names it alone.
        if (const auto at = text.find("Usage: " + sub->get_name() + " "); at != std::string::npos)
            text.replace(at + 7, sub->get_name().size(), name);
        out += "\n" + text;
        AllCommandHelp(*sub, name, out);
    }
}

// Text as a help2man include section: kept line by line, safe for roff.
std::string RoffSection(const std::string& name, const std::string& text) {
    std::string out = "[" + name + "]\n.nf\n";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string r;
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) r += "\\&";
        for (char c : line) {
            if (c == '\\') r += "\\e";
            else if (c == '-') r += "\\-";
            else r += c;
        }
        out += r + "\n";
    }
    return out + ".fi\n\n";
}

}  // namespace

void AddHelpCommand(CLI::App& app) {
    auto args = std::make_shared<HelpArgs>();
    auto* cmd = app.add_subcommand("help", "Help topics: script (the commands of --script files), commands (every command's help)");
    cmd->add_option("TOPIC", args->topic, "script or commands")->check(CLI::IsMember({"script", "commands"}));
    cmd->add_flag("--man", args->man, "Both topics as sections of a manual page (for help2man --include)");
    cmd->callback([&app, args] {
        // The program's own help (app.help() would give this command's, the one being run).
        const std::string top = app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
        std::string commands;
        AllCommandHelp(app, app.get_name(), commands);
        if (args->man) {
            std::cout << RoffSection("COMMANDS", commands.substr(commands.empty() ? 0 : 1))
                      << RoffSection("SCRIPTS", "The commands of play --script and editor --script files.\n\n" + Script::Help());
        } else if (args->topic == "script") {
            std::cout << "Scripts for play --script FILE and editor --script FILE.\n" << Script::Help();
        } else if (args->topic == "commands") {
            std::cout << top << commands;
        } else {
            std::cout << top << "\nHelp topics: reefspin help script, reefspin help commands\n";
        }
    });
}

}  // namespace rs::app
