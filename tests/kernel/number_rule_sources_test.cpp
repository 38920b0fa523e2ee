// Every number shown or written goes through the field rule (format_field, written_number): the
// sources that call the format engine for output themselves, or format a floating-point number with
// printf, are listed here with what they write; a source that gains such a call fails the test
// until it goes through the rule or joins the table with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace kav {
namespace {

namespace fs = std::filesystem;
const fs::path SOURCE_DIR = KAV_SOURCE_DIR;

// Files that write numbers without the rule, and why.
const std::map<std::string, std::string> OWN_LAYOUTS = {
    {"src/kernel/number_format.cpp", "the format engine itself"},
    {"src/kernel/number_format.h", "the format engine itself"},
    {"src/kernel/output_line.cpp", "the field rule and the written numbers"},
    {"src/session/set_items.cpp", "SET FORMAT tries a format text on a value before it takes it"},
    {"src/datafiles/system_file_format.cpp", "the system file's own records, read back by this program"},
    {"src/datafiles/system_file_writer.cpp", "the system file's own records, read back by this program"},
    {"src/datafiles/raw_write_format.cpp",
     "RAWOUT in the user's own format: fixed columns, as Fortran writes"},
    {"src/dimensional/disc.cpp", "DISC's determinant line as a list-directed write shows a REAL (9 digits)"},
    {"src/interpreter/session_start.cpp", "the program's version number in the start line"},
    {"src/kernel/work_area_watch.cpp", "the test build's report of a broken work area, on standard error"},
    {"src/workarea/case_selection_commands.cpp", "the digits of a whole value matched against a pattern"},
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NumberRuleSources, EveryOtherNumberGoesThroughTheFieldRule) {
  const std::regex engine(R"(\b(?:format_value|write_records)\s*\()");
  const std::regex printf_real(R"(printf\s*\([^;]*%[-+ #0-9.*]*[feEgGaA])");
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string text = read_all(entry.path());
    // The regular expressions only where a plain search finds a candidate (they are slow).
    const bool engine_named =
        text.find("format_value") != std::string::npos || text.find("write_records") != std::string::npos;
    const bool printf_named = text.find("printf") != std::string::npos;
    if ((engine_named && std::regex_search(text, engine)) ||
        (printf_named && std::regex_search(text, printf_real)))
      found.insert(fs::relative(entry.path(), SOURCE_DIR).generic_string());
  }
  for (const std::string& file : found)
    EXPECT_TRUE(OWN_LAYOUTS.contains(file))
        << file << " formats numbers without format_field or written_number";
  // The table holds no file that no longer needs it.
  for (const auto& [file, reason] : OWN_LAYOUTS) EXPECT_TRUE(found.contains(file)) << file << ": " << reason;
}

}  // namespace
}  // namespace kav
