// The session's state and settings records: switches, settings, file units, file-area paths,
// syntax characters, character tables, numeric constants, string variables and viewer paths.
// Plain data with one global instance each; arrays are indexed from 1 (slot 0 unused).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// The program's version: the banner and the profile condition VERS use the number, --version
// prints the text. The two change together.
constexpr float PROGRAM_VERSION = 1.00f;
constexpr std::string_view PROGRAM_VERSION_TEXT = "1.00";

// Indices of `SessionSwitches::switches`.
enum SwitchIndex : int {
  SW_WA_HAS_DATA = 1,
  SW_PRINT_FILE_ACTIVE = 2,
  SW_RAWIN_OPEN = 3,
  SW_WA_PROTECTED = 5,
  SW_RAWOUT_OPEN = 6,
  SW_ZEDEV_OPEN = 7,
  SW_KAVOUT_OPEN = 8,
  SW_HELP_REQUEST = 9,
  SW_DEBUG = 10,
  SW_FACTOR_STATE = 11,
  SW_TREE_STATE = 12,
  SW_SELECTION_STICKY = 13,
  SW_DOC_LINKS = 14,
  SW_WA_CHANGED = 16,
  SW_PLOT_HELP_COPY = 17,
  SW_NODOC_GET = 18,
  SW_COMPATIBLE = 20,
};

struct SessionSwitches {
  std::array<int, 21> switches{};  // [1..20] session and WA state, 0 = off (see SwitchIndex)
  int current_output_unit = 0;     // unit of help texts and channel 20 lines
  int print_output_unit = 0;       // unit of print output (print file, or the command-image scratch)
  int print_file_open = 0;         // 0 while no print file is open
  int suppress_case_note = 0;      // 1 while a command fetches several variables in a row
  int command_input_unit = 0;      // unit from which command lines are read

  int& print_file_active() { return switches[SW_PRINT_FILE_ACTIVE]; }
  int& help_request() { return switches[SW_HELP_REQUEST]; }
};

// Indices of `SessionSettings::screen`.
enum ScreenIndex : int {
  SCR_LINES = 1,         // screen lines (page length of the output window)
  SCR_PRINT_LINES = 2,   // print-file page length
  SCR_WIDTH = 3,         // screen line width
  SCR_PRINT_WIDTH = 4,   // print-file line width
  SCR_STATUS_BAR = 5,    // non-zero: status texts go to the status bar (0 = dumb terminal)
  SCR_INTERACTION = 6,   // 0 ON, 1 OFF, 2 BATCH, -1 ALWAYS
  SCR_ARCHIVE_MODE = 7,  // WA archive mode: 1 off, 2 active, 0 not set
  SCR_NAME_LENGTH = 8,   // longest file name tools accept before shortening
};

struct SessionSettings {
  char form_feed_char = '\f';      // page-break character of the print file (special character 11)
  char system_call_prefix = '$';   // prefix of an operating-system command line (12)
  char extension_separator = '.';  // separates a file name from its extension (13)
  std::array<int, 9> screen{0, 24, 50, 129, 132, 0, 0, 0, 8};  // [1..8], see ScreenIndex
  std::array<Text<4>, 9> switch_words{};                       // [1..8] ON/OFF words and one-letter settings
  char print_query_letter = ' ';            // blank REQUEST, "Y"/"N" QUERY with that default answer
  int number_width = 8;                     // field width of numbers in displays and listings
  int number_decimals = 2;                  // decimals of that field
  float replacement_value = -1.0f;          // value stored for unreadable data
  float inner_fence_factor = 1.0f;          // inner fences at this multiple of the step
  float outer_fence_factor = 1.5f;          // outer fences at this multiple of the step
  int distance_power = 202;                 // Minkowski power and root as P x 100 + R
  int y_variable = 0;                       // var# of the default Y variable; 0 = none
  int plot_size = 0;                        // X x 1,000,000 + Y x 1,000 + symbol code
  char centroid_marker = ' ';               // "*": GVAR point symbols show the casids of centroid cases
  int time_plot_size = 0;                   // X x 1,000,000 + Y x 1,000
  Text<2> dialog_language;                  // language letters for localised files
  Text<2> alternate_language;               // second pair of language letters
  Text<8> window_style;                     // user-mode letters: "L" first = teach/learn mode
  Text<8> printer_name;                     // printer of the print file; blank = default
  Text<4> user_rights;                      // "A" first = administrator mode
  int html_mode = 0;                        // non-zero: the session runs in HTML output mode
  int help_settings = 20;                   // help level x 10 + help mode
  float program_version = PROGRAM_VERSION;  // shown in the banner, tested by the profile condition VERS

  float fuzz = 0.01f;              // tolerance of equality tests between data values
  int crange_on = 0;               // CRANGE in force
  float crange_low = -1.0e10f;     // lower CRANGE limit
  float crange_high = 1.0e10f;     // upper CRANGE limit
  int document_status = 0;         // ones: documents in the scratch file; tens: behind the link file
  int system_editor_in_use = 0;    // the profile named a system editor that exists
  int wa_modified = 0;             // WA modified since it was read or written
  int paging_flag = 0;             // 1 while the coming listing is paged
  int pauses_off = 0;              // 1 after SET PAGE NEVER: no pause waits, the help's neither
  int lines_written = 0;           // lines written to the output text region since the last reset
  Text<30> selection_text;         // description of the active case selection
  int cscale_set = 0;              // a common plot scale is set (SET CSCALE)
  float cscale_low = 0.0f;         // its lower value
  float cscale_high = 0.0f;        // its upper value
  int limit_on = 0;                // on/off word of the LIMIT setting
  int out_channel = 1;             // destination of the OUT statement: 1 screen and PF, 3 PF only, 11 RAWOUT
  int out_width = 80;              // line width of the OUT statement
  int out_item_word = 0;           // OUT items: quote code x 1000 + separator code (0 = none)
  int rawout_record_length = +80;  // record length of *WRITE on RAWOUT; negative: SET RAWOUT connected it

  // The run mode: screen word 6 (2 = batch).
  int run_mode() const { return screen[SCR_INTERACTION]; }
};

// Indices of `FileUnits::units`.
enum UnitEntry : int {
  UE_COMMAND_INPUT = 1,
  UE_SCREEN = 2,
  UE_SESSION_PROFILE = 3,
  UE_IMAGE_SCRATCH = 4,
  UE_PRINT_FILE = 5,
  UE_GENERAL_OUTPUT = 6,
  UE_RAWIN = 7,
  UE_GENERAL_INPUT = 8,
  UE_SPARE_9 = 9,
  UE_KAVOUT = 10,
  UE_REVIEW_SCRATCH = 11,
  UE_ZEDEV = 12,
  UE_LINK_FILE = 13,
  UE_TEXT_SCRATCH = 14,
  UE_COMMAND_FILE = 15,
  UE_MACRO_SCRATCH = 16,
  UE_RAWOUT = 17,
  UE_REVIEW_OUTPUT = 18,
  UE_LOG = 19,
  UE_SPARE_20 = 20,
};

struct FileUnits {
  // [1..20] unit numbers of the session files (see UnitEntry).
  std::array<int, 21> units{0, 5, 6, 23, 25, 10, 8, 11, 24, 22, 12, 13, 14, 15, 16, 17, 18, 19, 20, 26, 27};
  int& operator[](int entry) { return units[entry]; }
  int operator[](int entry) const { return units[entry]; }
};

// Indices of `EnvironmentPaths::paths`, also the order of the area names.
enum AreaIndex : int {
  AREA_KAV = 1,
  AREA_GRP,
  AREA_USR,
  AREA_CUR,
  AREA_WRK,
  AREA_MAC,
  AREA_HLP,
  AREA_DOC,
  AREA_INF,
  AREA_OUT,
  AREA_HTS,
  AREA_HTG,
  AREA_HTU,
  AREA_LRN,
};
constexpr std::array<const char*, 15> AREA_NAMES{"",    "KAV", "GRP", "USR", "CUR", "WRK", "MAC", "HLP",
                                                 "DOC", "INF", "OUT", "HTS", "HTG", "HTU", "LRN"};

struct EnvironmentPaths {
  // [1..14] directories of the file areas; "?" marks an area not yet set, blank the current
  // directory. Paths are of any length (a fixed width applies only where a file layout fixes it).
  std::array<std::string, 15> paths{};
};

// The settable syntax characters: positions 1..12 of `chars`.
struct SpecialCharacters {
  Text<12> chars{"#\\!@//$~;\t',"};
};

struct CharacterTables {
  Text<26> upper_alphabet{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  Text<26> lower_alphabet{"abcdefghijklmnopqrstuvwxyz"};
  Text<10> digits{"0123456789"};
  Text<50> plot_symbols{"-|#*$@.:*#++++@o+*@#x#-!*+x=||--++- +@#-=&$-="};
  Text<8> charset_name{"ANSI"};
  std::array<unsigned char, 128> upper_half{};  // code page 850 -> Windows-1252 for codes 128..255
};

struct NumericConstants {
  float atom = 0.001f;                    // 1: tolerance of near-equality tests (SET ATOM)
  float unbounded = 1.0e10f;              // 2: stands for an unbounded real range
  float small_tolerance = 1.0e-5f;        // 3: second tolerance
  float large_bound = 1.0e8f;             // 4: large bound of comparisons and line fitting
  std::int32_t largest_int = 2147483647;  // 5: upper bound of integer ranges
};

struct StringVariables {
  // [0] Z$, [1..6] A$ to F$.
  std::array<Text<80>, 7> values{Text<80>{}, Text<80>{}, Text<80>{"0120Linux (64bit)"}};
};

struct ViewerPrograms {
  std::string browser;  // web browser for HTM and HTML documents
  std::string viewer;   // second viewer, for PDF documents
};

// The states of GENERATE's own generators, kept for the whole session: the Box-Muller pair
// (whether its second value is waiting, and that value) and STROB's integer.
struct GeneratorState {
  int box_muller_waiting = 0;
  float box_muller_kept = 0.0f;
  std::int32_t strob_integer = 1;
};

extern SessionSwitches session_switches;
extern SessionSettings session_settings;
extern FileUnits file_units;
extern EnvironmentPaths environment_paths;
extern SpecialCharacters special_characters;
extern CharacterTables character_tables;
extern NumericConstants numeric_constants;
extern StringVariables string_variables;
extern ViewerPrograms viewer_programs;
extern GeneratorState generator_state;

// Returns `numeric_constants` entry i (1..5) as a float.
float numeric_constant(int i);

// Fills the code page 850 to Windows-1252 table of `character_tables`.
void init_character_tables(CharacterTables& tables);

}  // namespace kav
