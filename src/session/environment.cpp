// ENVIRONMENT RESTART / ENVIRONMENT "profile" / ENVIRONMENT NWWW "profile": a new session from a
// profile. Queues QUIT NWWW and the ENV NWWW restart line; the restart runs session start-up.
// Reads the session profile's SYM= records into A$ and B$.
#include "session/environment.h"

#include <array>
#include <string>

#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/upper_services.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "session/quit.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 11> HELP_LINES{
    "Defines current working environment from profiles.",
    " ",
    "ENVIRONMENT RESTART   Restart the default profile.",
    "ENVIRONMENT \"profile\" Define a new environment from \"profile\"",
    " ",
    "Make sure to understand that defining a new profile has the",
    "same effect as terminating KAV and restarting a new session,",
    "i.e. all data, definitions and settings are lost.",
    "",
    "",
    ""};

int show_help() {
  if (show_command_help() != 0) return 1;
  for (std::string_view line : HELP_LINES) {
    if (line.empty()) break;
    if (put_text(20, line) != 0) return 1;
  }
  return 1;
}

// A$ := the value of the SYM= record named COPYRIGH, B$ := the value of the SYM= record after it.
void restore_symbol_carriers() {
  std::string value;
  std::string record;
  for (int continue_search = 0; find_profile_entry(continue_search, "SYM=", value, record) == 0;
       continue_search = 1) {
    record.resize(LINE_LENGTH, ' ');
    if (record.substr(4, 8) != "COPYRIGH") continue;
    string_variables.values[1] = value;
    std::string next_value;
    if (find_profile_entry(1, "SYM=", next_value, record) == 0) string_variables.values[2] = next_value;
    return;
  }
}

int queue_restart(std::string_view profile) {
  if (push_command("QUIT NWWW") != 0) return 1;
  return push_command("ENV NWWW \"" + std::string(profile) + "\"");
}

}  // namespace

int cmd_environment() {
  if (session_switches.help_request() != 0) return show_help();
  bool restart = keyword_given("RES", 3) == 1;
  bool named = option_table.quoted_count > 0;
  bool now = keyword_given("NWWW", 4) == 1;
  if (!now && !restart && !named) {
    write_message(5, "ENVIRONMENT requires an option.");
    return 1;
  }
  if (!restart_keeps_command_input()) {
    write_message(5, "ENVIRONMENT is not possible in batch mode or in a command file.");
    return 1;
  }
  if (now) {
    upper_services.restart_session(option_table.quoted_text.view());
    return 0;
  }
  restore_symbol_carriers();
  if (restart) return queue_restart(".");
  std::string name(option_table.quoted_text.trimmed());
  if (!file_exists(system_file_path(name))) {
    put_text(2, "No such profile:" + name);
    return 0;
  }
  return queue_restart(name);
}

}  // namespace kav
