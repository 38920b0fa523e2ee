// Feeds arbitrary bytes as the input file of the tools that read text files record by record
// without a language of their own: CV, FT, TT and AE (the first byte chooses the line), the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav::fuzzing;
  if (size == 0) return 0;
  unsigned mode = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  static const char* const LINES[] = {"CV in.txt out.txt \\ EN80",
                                      "CV in.txt out.txt \\ DE80",
                                      "CV in.txt out.txt \\ DOC",
                                      "FT in.txt out.txt \\ UPPER COMCONVERT",
                                      "FT in.txt out.txt \\ STRIP",
                                      "TT in.txt out.txt \\ SENTENCE KEEP R=20",
                                      "TT in.txt out.txt \\ WORD \"w.lst\"",
                                      "TT in.txt out.txt \\ TAG \"w.lst\" R=20",
                                      "TT in.txt \\ LINES \"w.lst\" LNUM",
                                      "AE in.txt \\ DIR",
                                      "AE in.txt \\ EXTRACT \"A\"",
                                      "AE in.txt \\ ALL_EXTRACT",
                                      "TT in.txt",
                                      "TT in.txt out.txt \\ SENTENCE R=2000",
                                      "AE in.txt \\ EXTRACT SNIFF \"B\"",
                                      "MO in.txt out.txt \\ \"T'a'C$BNC5\""};
  run_tool_lines("kav-text-file-tools", {{"in.txt", text}, {"w.lst", "test\nA\n"}}, {LINES[mode % 16]});
  return 0;
}
