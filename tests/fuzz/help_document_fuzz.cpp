// Help documents on arbitrary bytes: the first line is the document spec typed after HELP (a
// leading "*" adds the keyword ALL), the rest is the document. The document name is tried as typed, as an
// item of the document in a section, and the document's introduction is shown; whatever the
// bytes, no crash, no read out of bounds, and the file is closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "help_fuzz_common.h"
#include "kernel/file_units.h"
#include "output/help.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::start_help_session();
  std::string spec;
  std::string document;
  fuzzing::split_first_line(std::string_view(reinterpret_cast<const char*>(data), size), spec, document);
  // The document name stays inside the scratch directory: no way up (the area's directory is put before it).
  for (std::size_t k = spec.find(".."); k != std::string::npos; k = spec.find("..")) spec.replace(k, 2, "__");
  if (!spec.empty() && spec[0] == '*') option_table.keywords[1] = "ALL";
  const std::string dir = fuzzing::help_scratch_directory() + "doc/";
  fuzzing::write_bytes(dir + "FUZZDOC", document);
  fuzzing::write_bytes(dir + "SEC/FUZZDOC", document);
  environment_paths.paths[AREA_DOC] = dir;
  const int unit = file_units[UE_GENERAL_INPUT];
  read_help_document(unit, 20, spec);
  read_help_document(unit, 20, "SEC:FUZZDOC/" + spec.substr(0, 60));
  read_help_document(unit, 20, "FUZZDOC");
  if (unit_is_open(unit)) __builtin_trap();  // every way out closes the document
  close_all_units();
  return 0;
}
