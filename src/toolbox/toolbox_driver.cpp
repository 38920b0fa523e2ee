// The toolbox driver: tool lines, the tool table, dispatch, the after-tool steps, pipes, and the
// help and status tools.
#include <array>
#include <string>
#include <string_view>

#include "kernel/help_display.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/pending_command.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/toolbox_commands.h"
#include "toolbox/tools/tools.h"

namespace kav {

// Runs tool lines from the command line to the tool and back. cmd_tool sets the toolbox up on
// entry, parse_line splits a line into code, file words, limits and options, and dispatch follows
// the row of the tool table. A tool that returns 0 goes on to after_tool_steps, which keeps its
// output and moves a pipe on; a tool that stops usually goes to error_path, which discards files.
// The functions share this state and tool_file_table, and line_done tells the next call whether
// the last line was finished.
ToolboxState toolbox_state;

namespace {

// The two characters of the command line from column start (from 1), upper case, as a message
// shows the tool code that was not found.
std::string tool_code_shown(std::size_t start) {
  const std::string_view rest = command_line.text.view().substr(std::min<std::size_t>(start - 1, 80));
  std::string code(rest.substr(0, character_prefix_length(rest, 2)));
  for (char& c : code) c = upper_char(c);
  return code;
}

ToolboxState& st = toolbox_state;

// The kind nothing runs no routine and goes directly to the after-tool steps.
enum class Run { help, quit, pipe_start, pipe_end, nothing, tool };

struct ToolRow {
  Run run;
  // Such a tool is turned away while a pipe runs, and the pipe stays open.
  bool refused_in_pipe;
  bool abort_on_stop;  // status 1 goes straight back to the interpreter
  // Used only for the answer of run_tool when an index has no case there.
  std::string_view routine;
};

// The rows stand in the order of TOOL_CODES, and the position found there selects the row. "SO"
// starts at offset 14, so its index is 14 / 2 + 1 = 8 and its row is TOOL_ROWS[7]. A code added to
// one table must be added at the same place in the other.
constexpr std::array<ToolRow, 46> TOOL_ROWS{{
    {Run::help, false, false, ""},        {Run::help, false, false, ""},
    {Run::tool, true, false, "tool_bu"},  {Run::quit, false, false, ""},
    {Run::quit, false, false, ""},        {Run::quit, false, false, ""},
    {Run::tool, true, false, "tool_mu"},  {Run::tool, false, false, "tool_so"},
    {Run::tool, false, false, "tool_co"}, {Run::tool, false, false, "tool_sn"},
    {Run::tool, false, false, "tool_cb"}, {Run::tool, false, false, "tool_mm"},
    {Run::pipe_start, false, false, ""},  {Run::pipe_end, false, false, ""},
    {Run::tool, false, false, "tool_pr"}, {Run::nothing, false, false, ""},
    {Run::nothing, false, false, ""},     {Run::tool, false, false, "tool_cb"},
    {Run::tool, false, false, "tool_mo"}, {Run::tool, false, false, "tool_ty"},
    {Run::tool, false, false, "tool_cd"}, {Run::tool, false, false, "tool_cp"},
    {Run::tool, false, false, "tool_ty"}, {Run::tool, true, false, "tool_ma"},
    {Run::tool, false, false, "tool_dd"}, {Run::tool, false, false, "tool_fp"},
    {Run::tool, false, false, "tool_sf"}, {Run::tool, false, false, "tool_rc"},
    {Run::tool, false, false, "tool_cd"}, {Run::tool, false, false, "tool_bt"},
    {Run::tool, true, false, "tool_um"},  {Run::tool, false, false, "tool_ft"},
    {Run::tool, false, false, "tool_tt"}, {Run::tool, false, false, "tool_ae"},
    {Run::tool, false, false, "tool_cv"}, {Run::tool, false, false, "tool_pf"},
    {Run::tool, false, false, "tool_dg"}, {Run::tool, false, true, "tool_dp"},
    {Run::tool, false, true, "tool_tf"},  {Run::tool, false, true, "tool_rf"},
    {Run::tool, false, true, "tool_ss"},  {Run::tool, false, false, "tool_tg"},
    {Run::tool, false, false, "tool_ht"}, {Run::tool, false, false, "tool_st"},
    {Run::tool, false, false, "tool_fg"}, {Run::tool, false, false, "tool_sm"},
}};

// These indices are positions in TOOL_CODES counted from 1 and have to move with it; run_tool
// chooses the routine by them, not by the row's name.
constexpr int FP_INDEX = 26;
constexpr int CO_INDEX = 9, CB_INDEX = 11, PP_INDEX = 18, DD_INDEX = 25, ST_INDEX = 44;
constexpr int BU_INDEX = 3, MO_INDEX = 19, RC_INDEX = 28, UM_INDEX = 31, FT_INDEX = 32, TT_INDEX = 33,
              AE_INDEX = 34, CV_INDEX = 35, RF_INDEX = 40;
constexpr int SO_INDEX = 8, SN_INDEX = 10, PR_INDEX = 15, VI_INDEX = 20, CP_INDEX = 22, TY_INDEX = 23,
              SF_INDEX = 27, SM_INDEX = 46;
constexpr int DG_INDEX = 37, TG_INDEX = 42, FG_INDEX = 45, MM_INDEX = 12, DP_INDEX = 38, SS_INDEX = 41,
              MU_INDEX = 7, MA_INDEX = 24, CD_INDEX = 21, CF_INDEX = 29;
constexpr int BT_INDEX = 30, HT_INDEX = 43, PF_INDEX = 36, TF_INDEX = 39;

constexpr std::array<std::string_view, 13> TOOL_COMMAND_HELP{
    " TOOL",
    "",
    " Enters the KAV toolbox, a collection of file oriented tools",
    " for data and text handling. The toolbox is a module with its",
    " own syntax rules; type HELP within the toolbox for more",
    " information.",
    "",
    " TOOL <tool-command-line>",
    " )<tool-command-line>",
    "",
    " These (equivalent) commands execute a single toolbox command",
    " and return immediately to normal KAV mode. (\"immediate mode\")",
    "",
};

constexpr std::array<std::string_view, 22> TOOLBOX_OVERVIEW{
    " The toolbox contains the following tools:",
    "",
    " CP  CoPy a file      DD Delete_Duplicates  MU Matrix Utility",
    " SN  file SNiff       SO Sort a file        MA MAP editor",
    " CO  COncatenate file CB File Combination   DG Data Grabber",
    " TY  display a file   PP Parallel Print     DP Data Preparator",
    " VI  VIew a file(=TY) MO MOdify a file      FT Fortran tools",
    " MM  Match Merge      SF Split a File       CV ConVert tools",
    " PR  PRint a file     RC Replace Characters PF Prepare File",
    " CD  Create Documents CF Create File        TF Text Formatter",
    "",
    " HElp (this message)  EXit/Quit toolbox     ST Status info",
    " PIpe start PIpeline  END  pipeline",
    "",
    " Experimental:        BU build a file       SS StatUtilities",
    " SM  Slide Maker      UM log manager        FP/BT text tools",
    " HT/FG WWW tools      TT Text tools         TG table grabber",
    "",
    " Other commands:",
    " Type HElp <toolname> for information on a tool.",
    " HELP SYNTAX gives you some information on tool syntax.",
    "",
};

constexpr std::array<std::string_view, 15> SYNTAX_PAGE_TAIL{
    "",
    " <tool>  Tool name, only the first two letters are meaningful.",
    " <files> One or more file specifications as required by the",
    "         tool. Most tools support record/column limitations",
    "         specified in parentheses immediately following the",
    "         corresponding file name, e.g. in(c1,c2,r1,r2), where",
    "         c1/c2 specify the first and last column to operate",
    "         upon, and r1/r2 the first and last record (line) to",
    "         process from the file.",
    "         in/out files may be replaced with a * (=keyboard input",
    "         input/screen output) or with *R (=write to the RAWOUT",
    "         file). Within a pipeline the in/out files are omitted.",
    " <options> Tool specific options, following normal KAV",
    "         rules and conventions.",
    "",
};

constexpr std::array<std::string_view, 6> QUIT_SYNTAX{
    "",
    "    ------ QUit or EXit   ------------",
    "",
    "  Syntax:   Quit  or EXit",
    "  Purpose:  go back to KAV",
    "",
};
constexpr std::array<std::string_view, 6> PIPE_START_SYNTAX{
    "",
    " Syntax:   PIPE in",
    " Fspec:    in(c1,c2,r1,r2)",
    " Purpose:  enters a pipeline with file in",
    " Restr.:   not available in immediate mode",
    "",
};
constexpr std::array<std::string_view, 7> PIPE_END_SYNTAX{
    "",
    " Syntax:   END out",
    " Fspec:    out(c1,c2,r1,r2)",
    " Purpose:  terminates a pipeline",
    " Restr.:   not available in immediate mode",
    " Options:  ABORT  abort the pipe (no output)",
    "",
};
constexpr std::array<std::string_view, 5> STATUS_HELP{" Toolbox status information", "", " STATUS", "", ""};

// Writes lines as they stand (no syntax characters are filled in).
int write_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    // An empty line is written as one blank. The first output that returns nonzero ends the page,
    // and callers that test the result then leave without finish_line.
    if (put_text(20, line.empty() ? std::string_view(" ") : line) != 0) return 1;
  }
  return 0;
}

std::string command_text() {
  // Returns a copy, so a line held by a caller stays as it was when command_line.text is assigned
  // anew.
  return command_line.text.str();
}

// Ends a line: immediate mode goes back to the session's status display, toolbox mode clears the
// options so they do not reach the next line, and prompts for it. The result is 0 in both cases,
// so a caller with a failure to report has to remember it and return it itself.
int finish_line(std::int32_t mode) {
  if (mode == 1) {
    show_wa_status();
  } else {
    reset_command_options();
    put_text(5, "KAV toolbox: select a tool, Q to leave, ? for help");
  }
  st.line_done = 1;
  return 0;
}

// Declared ahead because dispatch ends in it, while it can itself start the next line through
// parse_line.
int after_tool_steps(std::int32_t& mode);

int error_path(std::int32_t mode) {
  // A tool that has shown its help also returns nonzero. That is no failure, so a running pipe and
  // its files are left alone.
  if (st.tool_help != 0) return finish_line(mode);
  if (tool_file_table.pipe_running != 0) {
    // The pipe is ended before the files are closed, because its current file goes with them.
    tool_file_table.pipe_running = 0;
    tool_file_table.pipe_slot = 0;
    put_text(2, ">>> Broken pipe.");
  }
  // With 0 for keep_files, new output files are dropped, except those marked by
  // keep_output_on_stop that already hold something.
  close_tool_files(0, 0);
  return finish_line(mode);
}

// The end of a line naming no tool. In a batch run a misspelt tool line fails the job, as an
// unknown command does; elsewhere the toolbox goes on.
int unknown_tool_end(std::int32_t mode) {
  if (session_settings.run_mode() != 2) return finish_line(mode);
  // The files are cleaned up as after a failed tool, and the 1 then reports the failed line;
  // error_path alone would return 0.
  error_path(mode);
  return 1;
}

int run_tool(int index) {
  // These names stand for fields of the shared state. dispatch clears the result slot before the
  // call, and after_tool_steps reads it afterwards.
  int& help = st.tool_help;
  int& announce = st.announce;
  int& result = st.result_slot;
  switch (index) {
    case CO_INDEX:
      return tool_co(help, announce, result);
    case CB_INDEX:
      // CB and PP run the same routine; the first argument and pp_flag tell them apart.
      st.pp_flag = 0;
      return tool_cb(0, help, announce, result);
    case PP_INDEX:
      st.pp_flag = 1;
      return tool_cb(1, help, announce, result);
    case DD_INDEX:
      return tool_dd(help, announce, result);
    case BU_INDEX:
      return tool_bu();
    case MO_INDEX:
      return tool_mo(help, announce, result);
    case RC_INDEX:
      return tool_rc(help, announce, result);
    case UM_INDEX:
      return tool_um(help, announce, result);
    case FT_INDEX:
      return tool_ft(help, announce, result);
    case TT_INDEX:
      return tool_tt(help, announce, result, tool_file_table.pipe_running);
    case AE_INDEX:
      return tool_ae(help, announce, result);
    case CV_INDEX:
      return tool_cv(help, announce, result);
    case RF_INDEX:
      return tool_rf(help, announce, result);
    case SO_INDEX:
      return tool_so(help, announce, result);
    case SN_INDEX:
      return tool_sn(help, announce, result);
    case CP_INDEX:
      return tool_cp(help, announce, result, tool_file_table.pipe_running);
    case TY_INDEX:
    case VI_INDEX:
      return tool_ty(help, announce, result, tool_file_table.pipe_running);
    case SF_INDEX:
      return tool_sf(help, announce, result);
    case SM_INDEX:
      return tool_sm(help, announce, result);
    case PR_INDEX:
      return tool_pr(help, announce, result, tool_file_table.pipe_running);
    case DG_INDEX:
      return tool_dg(help, announce);
    case TG_INDEX:
      return tool_tg(help, announce);
    case MM_INDEX:
      return tool_mm(help, announce, result);
    case DP_INDEX:
      return tool_dp(help, announce, result);
    case SS_INDEX:
      return tool_ss(help, announce, result);
    case MU_INDEX:
      return tool_mu(help);
    case MA_INDEX:
      return tool_ma(help, announce);
    case CD_INDEX:
      // CD and CF share one routine, and the first argument selects which of the two is meant.
      return tool_cd(1, help, announce, result);
    case CF_INDEX:
      return tool_cd(2, help, announce, result);
    case FP_INDEX:
      return tool_fp(help, announce, result);
    case BT_INDEX:
      return tool_bt(help, announce, result);
    case PF_INDEX:
      return tool_pf(help, announce, result, file_units[5]);
    case HT_INDEX:
      return tool_ht(help, announce, result, tool_file_table.pipe_running);
    case TF_INDEX:
      return tool_tf(help, announce, result, tool_file_table.pipe_running);
    case FG_INDEX:
      return tool_fg(help, announce, result, tool_file_table.pipe_running);
    case ST_INDEX: {
      // tool_st takes its unit by reference, so it gets a local copy and the session's own field
      // cannot be changed through it.
      int unit = session_switches.current_output_unit;
      return tool_st(help, unit);
    }
    default:
      // A table row of kind tool that has no case above ends here and is answered with its routine
      // name.
      return pending_command(TOOL_ROWS[static_cast<std::size_t>(index - 1)].routine);
  }
}

// Dispatches the tool found at st.tool_index and runs what follows.
int dispatch(std::int32_t& mode);

// Help without a word, or for HE and ? themselves, shows the overview, and SY shows the syntax
// page. For another tool its help document is tried first; if there is none, the tool itself is
// run with tool_help set so that it writes its own text.
int help_tool(std::int32_t& mode) {
  const ToolFileTable& t = tool_file_table;
  if (t.word_count == 0) {
    if (write_lines(TOOLBOX_OVERVIEW) != 0) return 1;
    return finish_line(mode);
  }
  std::string code(2, ' ');
  code[0] = upper_char(command_line.text.at(static_cast<std::size_t>(t.word_start[0])));
  // A word starting in column 80 has no second character on the line, so the code keeps its blank
  // there.
  if (t.word_start[0] < 80)
    code[1] = upper_char(command_line.text.at(static_cast<std::size_t>(t.word_start[0] + 1)));
  if (code == "SY") {
    std::string line = std::string(" <tool> <files> [") + get_special_character(2) + " <options>]";
    if (put_text(20, " General tool command syntax") != 0 || put_text(20, " ") != 0 ||
        put_text(20, line) != 0)
      return 1;
    if (write_lines(SYNTAX_PAGE_TAIL) != 0) return 1;
    return finish_line(mode);
  }
  int index = find_tool_code(code);
  if (index == 0) {
    write_message(1, "Unknown tool " + tool_code_shown(static_cast<std::size_t>(t.word_start[0])));
    return unknown_tool_end(mode);
  }
  if (index <= 2) {
    if (write_lines(TOOLBOX_OVERVIEW) != 0) return 1;
    return finish_line(mode);
  }
  int slot = 0;
  int unit = 0;
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int found = 0;
  show_documentation(unit, code, "hlp", "tbx", 12, found);
  // The slot was needed only for reading the document; it is freed before the tool may be run
  // below.
  close_file_slot(slot);
  if (found != 0) return finish_line(mode);
  st.tool_help = 1;
  st.line_done = 0;
  st.tool_index = index;
  // This cannot come back here without end: the codes that lead to help_tool have index 1 and 2
  // and were answered above.
  return dispatch(mode);
}

// The checks PI and EN share: help shows the syntax text, immediate mode and the pipe state
// refuse the line. True when the line is to be finished.
bool pipe_line_refused(int syntax, bool wrong_state, std::string_view note, std::int32_t mode) {
  // Help is tested first, so the syntax of PI and EN can be shown in immediate mode and in any
  // pipe state.
  if (st.tool_help != 0) {
    write_toolbox_syntax(syntax);
    return true;
  }
  if (mode == 1) {
    put_text(2, "Not available in immediate mode");
    return true;
  }
  if (wrong_state) {
    put_text(2, note);
    return true;
  }
  return false;
}

int pipe_start(std::int32_t mode) {
  ToolFileTable& t = tool_file_table;
  if (pipe_line_refused(2, t.pipe_running != 0, "Pipe already running.", mode)) return finish_line(mode);
  st.stage_output = 0;
  int present = 0;
  int iostat = 0;
  std::string name;
  // pipe_running is still 0 here, so the name is really taken from the line or asked for; once it
  // is 1, the same call would hand back the pipe's file. The slot goes straight into pipe_slot and
  // is cleared again on failure.
  if (get_tool_file_name(2, 4, 1, 1, "*Enter input file:", present, name, t.pipe_slot, -2, 1, iostat) != 0) {
    t.pipe_slot = 0;
    close_tool_files(0, 0);
    return finish_line(mode);
  }
  t.pipe_running = 1;
  return finish_line(mode);
}

int pipe_end(std::int32_t mode) {
  ToolFileTable& t = tool_file_table;
  if (pipe_line_refused(3, t.pipe_running == 0, "No pipe open.", mode)) return finish_line(mode);
  // ABORT drops the pipe before any output file is asked for.
  if (keyword_given("AB", 2) != 0) {
    put_text(2, ">>> Broken pipe.");
    t.pipe_running = 0;
    t.pipe_slot = 0;
    close_tool_files(0, 0);
    return finish_line(mode);
  }
  // The pipe has to count as ended before the output file is resolved, otherwise
  // get_tool_file_name would return the pipe's own slot instead of the named file.
  t.pipe_running = 0;
  int keep_files = 1;
  // stage_output is nonzero once a stage has handed on a result. Without one there is nothing to
  // write, so no output name is asked for and the files are just closed.
  if (st.stage_output != 0) {
    int present = 0;
    int iostat = 0;
    int slot = 0;
    std::string name;
    if (get_tool_file_name(2, 4, 1, 1, "*Enter output file:", present, name, slot, -1, 1, iostat) != 0 ||
        copy_file_slot(t.pipe_slot, slot, 0) != 0) {
      keep_files = 0;  // no output file is left half written
    }
  }
  // After a good copy pipe_slot names the output file, which is still open; close_tool_files puts
  // it in place, or drops it when keep_files is 0.
  t.pipe_slot = 0;
  int failed = close_tool_files(0, keep_files);
  int status = finish_line(mode);
  // finish_line returns 0, so a failed close is reported from the value saved before it.
  return failed != 0 ? 1 : status;
}

int quit_tool(std::int32_t& mode) {
  // Leaving would strand the pipe's files, so an open pipe has to be ended or aborted first.
  if (tool_file_table.pipe_running != 0) {
    put_text(2, "Pipe open, Q ignored...");
    return finish_line(mode);
  }
  if (st.tool_help != 0) {
    write_toolbox_syntax(1);
    return finish_line(mode);
  }
  put_text(2, "End toolbox.");
  // mode refers to the input_mode of cmd_tool, so this is what takes the session out of toolbox
  // mode.
  mode = 1;
  show_wa_status();
  st.line_done = 1;
  return 0;
}

int dispatch(std::int32_t& mode) {
  // The index has to be 1 to 46; callers turn away the 0 of an unknown code before coming here.
  const ToolRow& row = TOOL_ROWS[static_cast<std::size_t>(st.tool_index - 1)];
  switch (row.run) {
    case Run::help:
      return help_tool(mode);
    case Run::quit:
      return quit_tool(mode);
    case Run::pipe_start:
      return pipe_start(mode);
    case Run::pipe_end:
      return pipe_end(mode);
    case Run::nothing:
      return after_tool_steps(mode);
    case Run::tool:
      break;
  }
  if (row.refused_in_pipe && tool_file_table.pipe_running != 0) {
    put_text(2, "Not allowed in pipeline.");
    return finish_line(mode);
  }
  // A result left by an earlier tool would otherwise be taken for this tool's output when a pipe
  // moves on.
  st.result_slot = 0;
  int status = run_tool(st.tool_index);
  if (status == 0) return after_tool_steps(mode);
  if (row.abort_on_stop && st.tool_help == 0) {
    // In a pipe the stop breaks the pipe and finishes the line with 0; only outside a pipe does
    // the 1 go straight back to the interpreter.
    if (tool_file_table.pipe_running != 0) return error_path(mode);
    // Straight back to the interpreter; what the tool had written is dropped, so that no later
    // line's after-tool steps keep a half-written output as if it were complete.
    close_tool_files(0, 0);
    return 1;
  }
  // In a batch run nobody can take the tool up again: a tool that stopped fails the job's line.
  if (session_settings.run_mode() == 2 && st.tool_help == 0) {
    error_path(mode);
    return 1;
  }
  return error_path(mode);
}

// Reads a line of the form code, file words, delimiter, limits in parentheses, options, and then
// dispatches it. The code comes from columns 1 and 2, so the line must already start with the
// tool. A fault in the files or options ends the line with a message before any tool runs.
int parse_line(std::int32_t& mode) {
  ToolFileTable& t = tool_file_table;
  st.tool_help = 0;
  st.line_end = 0;
  st.tool_code = std::string{upper_char(command_line.text.at(1)), upper_char(command_line.text.at(2))};
  if (session_switches.help_request() != 0) {
    // A help request with a one-character code shows the overview instead of looking for a tool.
    if (st.tool_code[1] == ' ') {
      if (write_lines(TOOLBOX_OVERVIEW) != 0) return 1;
      return finish_line(mode);
    }
    // A help request for a tool is turned into a HELP line: "SO" becomes "HE SO", so that SO is
    // the first word help_tool finds.
    command_line.text = "HE " + command_text();
    st.tool_code = "HE";
  }
  st.tool_index = find_tool_code(st.tool_code);
  if (st.tool_index == 0) {
    write_message(1, "Unknown tool " + tool_code_shown(1));
    return unknown_tool_end(mode);
  }
  t.spec_given.fill(0);
  // Makes get_tool_file_name start again at the first file word of this line.
  t.first_file = 0;
  t.word_count = 0;
  st.scan_pos = 1;
  std::string line = command_text();
  next_token(line, st.scan_pos, st.line_end);
  char delimiter = get_special_character(2);
  std::size_t found = line.find(delimiter);
  // Columns count from 1, so 0 is free to mean that the line has no delimiter.
  int d = found == std::string::npos ? 0 : static_cast<int>(found) + 1;
  // The file part runs from the second word to just before the delimiter, or to column 80. In "CP
  // a b " with the delimiter in column 8, scan_pos is 4 and last is 7, so file_part is "a b ". A
  // delimiter right behind the code leaves no file words.
  if (st.line_end == 0 && st.scan_pos <= 80 && (st.scan_pos < d || d == 0)) {
    int last = d == 0 ? 80 : d - 1;
    st.file_part = line.substr(static_cast<std::size_t>(st.scan_pos - 1),
                               static_cast<std::size_t>(last - st.scan_pos + 1));
    // The offset turns positions in file_part back into command-line columns: with scan_pos 4, the
    // word at position 3 is recorded as column 6.
    if (read_quoted_tool_string(st.file_part, st.scan_pos - 1) != 0) return finish_line(mode);
  }
  if (d != 0) {
    int position = d + 1;
    int end = 0;
    while (position <= 80 && line[static_cast<std::size_t>(position - 1)] == ' ') ++position;
    if (position <= 80 && line[static_cast<std::size_t>(position - 1)] == '(') {
      std::size_t close = line.find(')', static_cast<std::size_t>(position - 1));
      if (close == std::string::npos) {
        write_message(401, "\")\" missing from specification");
        return finish_line(mode);
      }
      std::string_view spec = std::string_view(line).substr(
          static_cast<std::size_t>(position - 1), close - static_cast<std::size_t>(position - 1) + 1);
      // Limits behind the delimiter go into spec_value and spec_given, where set_file_slot_limits
      // finds them.
      if (parse_tool_index_spec(spec, t.spec_value, t.spec_given, 4) != 0) return finish_line(mode);
      // close counts from 0 and position from 1, so the column behind the parenthesis is close +
      // 2: a parenthesis at offset 14 is column 15, and scanning goes on at 16.
      position = static_cast<int>(close) + 2;
      while (position <= 80 && line[static_cast<std::size_t>(position - 1)] == ' ') ++position;
    }
    if (position <= 80 && parse_command_tail(position, end) != 0) return finish_line(mode);
  }
  // Stays 0 until finish_line runs. If a tool returns straight to the interpreter, the next
  // toolbox line sees the 0 and does the after-tool steps first.
  st.line_done = 0;
  return dispatch(mode);
}

int after_tool_steps(std::int32_t& mode) {
  ToolFileTable& t = tool_file_table;
  int failed = 0;
  if (st.tool_help == 0) {
    if (t.pipe_running != 0) {
      st.stage_output += st.result_slot;
      // The stage's result becomes the input of the next stage. With the pipe on slot 1 and a
      // result in slot 2, pipe_slot becomes 2 and the close below frees slot 1 for a later stage.
      // A tool without a result leaves the pipe's file as it is.
      if (st.result_slot != 0) t.pipe_slot = st.result_slot;
    }
    // An output that could not be put in place is the line's file error.
    failed = close_tool_files(t.pipe_running != 0 ? t.pipe_slot : 0, 1);
  }
  if (st.cleanup_pending != 0) {
    // Cleared before the new line is parsed; otherwise that line's own after-tool steps would
    // parse it again.
    st.cleanup_pending = 0;
    return parse_line(mode);
  }
  int status = finish_line(mode);
  return failed != 0 ? 1 : status;
}

}  // namespace

int find_tool_code(std::string_view code) {
  if (code.size() != 2) return 0;
  // Steps by whole codes, so a pair that straddles two of them is not found: "XQ" occurs in the
  // text between EX and QU but is no code. A one-letter command has to come with its blank, as in
  // "Q ".
  for (std::size_t i = 0; i + 1 < TOOL_CODES.size(); i += 2) {
    if (TOOL_CODES.substr(i, 2) == code) return static_cast<int>(i / 2) + 1;
  }
  return 0;
}

int read_quoted_tool_string(const std::string& file_part, int b) {
  ToolFileTable& t = tool_file_table;
  t.word_count = 0;
  int n = static_cast<int>(trimmed_length(file_part));
  auto record = [&](int from, int to) {
    // Words beyond the fifth are dropped without a message.
    if (t.word_count < 5) {
      t.word_start[static_cast<std::size_t>(t.word_count)] = from + b;
      t.word_end[static_cast<std::size_t>(t.word_count)] = to + b;
      t.word_count += 1;
    }
  };
  if (n == 0) return 0;
  // A single character is a word as it stands, even a quote, which is therefore not reported as
  // unclosed.
  if (n == 1) {
    record(1, 1);
    return 0;
  }
  int i = 1;
  auto at = [&](int k) { return file_part[static_cast<std::size_t>(k - 1)]; };
  while (i <= n) {
    if (at(i) == '\'') {
      int j = i + 1;
      while (j <= n && at(j) != '\'') ++j;
      if (j > n) {
        put_text(2, ">>> Unclosed '");
        return 1;
      }
      // The quotes are left out of the word. In "'my file',b" the first word is positions 2 to 8
      // and the second is position 11.
      record(i + 1, j - 1);
      i = j + 1;
    } else {
      int j = i;
      while (j <= n && at(j) != ' ') ++j;
      // Only a blank ends an unquoted word, so the comma in "in(1,5)" stays with its name; commas
      // are skipped only between words. A blank inside the parentheses would split the word.
      record(i, j - 1);
      i = j;
    }
    while (i <= n && (at(i) == ' ' || at(i) == ',')) ++i;
  }
  return 0;
}

int write_toolbox_syntax(int number) {
  if (number == 1) write_lines(QUIT_SYNTAX);
  if (number == 2) write_lines(PIPE_START_SYNTAX);
  if (number == 3) write_lines(PIPE_END_SYNTAX);
  return 1;
}

int tool_st(int& help, int&) {
  if (help != 0) {
    write_lines(STATUS_HELP);
    // The nonzero result leads dispatch to error_path, which only finishes the line because help
    // was asked for.
    return 1;
  }
  put_int(2, 8, TOOL_RECORD_LENGTH, 1, "Max. text record length=");
  return 0;
}

int cmd_tool(std::int32_t& input_mode) {
  // Any mode but 4 means the toolbox is being entered by the TOOL command or by ")"; in mode 4 the
  // whole line is already a tool line.
  if (input_mode != 4) {
    if (session_switches.help_request() != 0) {
      if (show_command_help() != 0) return 1;
      write_lines(TOOL_COMMAND_HELP);
      return 1;
    }
    st.line_end = 0;
    input_mode = 4;
    st.scan_pos = 1;
    st.announce = 1;
    // Closes what an earlier entry left open and ends its pipe, so every entry starts with free
    // slots.
    init_tool_file_table();
    st.line_done = 1;
    st.cleanup_pending = 0;
    std::string line = command_text();
    if (line[0] == ')') {
      st.scan_pos = 2;
    } else {
      next_token(line, st.scan_pos, st.line_end);
      // Column 1 then stands for a bare TOOL, which stays in toolbox mode and prompts.
      if (st.line_end != 0) st.scan_pos = 1;
    }
    if (st.scan_pos == 1) {
      put_text(2, "KAV toolbox");
      return finish_line(input_mode);
    }
    // Cuts off the command so the tool code stands in column 1, where parse_line looks for it:
    // "TOOL SO a b" has scan_pos 6 and becomes "SO a b".
    command_line.text = line.substr(static_cast<std::size_t>(st.scan_pos - 1));
    // The command's own parse took every word of the line as an option: the tool gets only the
    // options behind the delimiter.
    reset_command_options();
    // Immediate mode: the line is run with mode 1, so pipes are refused and the session is back in
    // normal input afterwards.
    input_mode = 1;
    return parse_line(input_mode);
  }
  if (st.line_done == 0) {
    // The last tool did not finish its line, so its files are closed first; the mark makes
    // after_tool_steps go on with the new line.
    st.cleanup_pending = 1;
    return after_tool_steps(input_mode);
  }
  st.cleanup_pending = 0;
  return parse_line(input_mode);
}

}  // namespace kav
