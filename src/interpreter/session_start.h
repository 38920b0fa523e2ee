// Session start-up: the program's arguments and switches, the profile file, the work directory,
// the start values of the session records, the profiles, the banner, the session profile's
// default records, and the batch command file, start-up command file or KAVINI. A text whose
// first character is a blank is the first start; any other text a restart with that profile
// ("." locates it again).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/programs.h"

namespace kav {

// The whole start-up; 0, or 1 when an output routine reported a break or a pushed command could
// not be queued.
int start_session(std::string_view text);
// True when the program's arguments hold --version (also -version or /VERSION, before /DO= and /ARG).
bool program_version_asked(const std::vector<std::string>& arguments);
// "KAV" and the program's version, as --version prints them.
std::string program_name_and_version();
// True when the program's arguments make a run that nobody attends: /BATCH, /DO= or a batch command
// file (the same reading of the arguments as start-up's).
bool program_runs_unattended(const std::vector<std::string>& arguments);
// The start values that the session records take at every start and restart.
void apply_start_values();
// Standard and time-series plot sizes for a screen of lines x width.
void compute_plot_sizes(int lines, int width, int& plot_size, int& time_plot_size);
// The program's arguments as one line (without the program name).
std::string get_command_line();
// Path of the main profile file ("" when none is found); its directory is left in D$.
std::string locate_profile_file();
// KAVWORK, administrator mode, the program directory in E$, the status-bar setting and the
// floating-point mode. Returns 1 when the program must stop (the message is written).
int setup_work_directory();
// Seeds of the uniform generator from the time of day "hh:mm:ss".
void seed_from_time_text(std::string_view hhmmss);

}  // namespace kav
