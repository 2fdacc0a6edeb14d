#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <map>

#include "app/Commands.h"

namespace {

// "vantor run: --seed: 'abc' is not ..." and where to find the help. The
// command is the deepest one the parse had entered.
std::string FailureLine(const CLI::App* top, const CLI::Error& e) {
  std::string who = "vantor";
  const CLI::App* at = top;
  while (!at->get_subcommands().empty()) {
    at = at->get_subcommands().front();
    who += " " + at->get_name();
  }
  std::string what = e.what();
  // A mistyped command word or flag is left over; CLI11 would only say that
  // something required is missing ("edit-tree --bogus": FILE is required).
  const bool leftOver = !at->remaining().empty();
  const bool required = dynamic_cast<const CLI::RequiredError*>(&e) != nullptr;
  if (required && leftOver && at->get_subcommands({}).size() > 0)
    what = "unknown command '" + at->remaining().front() + "'";
  else if ((required || dynamic_cast<const CLI::ExtrasError*>(&e)) && leftOver)
    what = "unknown flag or argument: " + CLI::detail::join(at->remaining(), " ");
  return who + ": " + what + "\n(see " + who + " --help)\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli("Vantor: play, run and check the game and its content.", "vantor");
  cli.require_subcommand(1);
  cli.failure_message(FailureLine);
  std::map<const CLI::App*, app::Runner> runners;
  for (const app::Command& c : app::AllCommands()) {
    CLI::App* sub = cli.add_subcommand(c.name, c.summary);
    runners[sub] = c.setup(*sub);
  }
  // "vantor help" is the same as "vantor --help".
  if (argc == 2 && std::string(argv[1]) == "help") {
    std::fputs(cli.help().c_str(), stdout);
    return 0;
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    return app::kUsageError;
  }
  const CLI::App* chosen = cli.get_subcommands().front();
  return runners.at(chosen)();
}
