// The fixture of the expression engine tests: a WA filled through the records, no case list in
// force, and an expression prepared, compiled and evaluated as a statement piece would.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "expressions/expression_compiler.h"
#include "expressions/expression_machine.h"
#include "workarea/wa_fixture.h"

namespace kav {

struct Evaluation {
  int status = 1;
  std::string code;  // constants by value, operands "v", operations by their token
  std::vector<float> result;
};

class EngineTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    no_case_list();
  }
  static void no_case_list() {
    for (int i = 1; i <= MCAS; ++i) expression_case_list[static_cast<std::size_t>(i)] = i;
    expression_case_count = 0;
    expression_source_length = 0;
    expression_gathered_length = 0;
    procedure_used_flag = 0;
  }
  static std::string render(int length) {
    std::string out;
    for (int i = 1; i <= length; ++i) {
      const CodeItem& item = expression_code.items[static_cast<std::size_t>(i)];
      if (!out.empty()) out += ' ';
      if (item.kind == ITEM_CONSTANT) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(item.value));
        out += buffer;
      } else if (item.kind < 0) {
        out += 'v';
      } else {
        out += item.token.trimmed();
      }
    }
    return out;
  }
  // Prepares, compiles and evaluates text as a statement piece would.
  static Evaluation evaluate(const std::string& text) {
    Evaluation ev;
    ExpressionText t(text);
    int flag = 0;
    int length = 0;
    int boundary = 0;
    if (prepare_expression_text(t, flag, length) != 0 || compile_expression(length, boundary, t) != 0)
      return ev;
    ev.code = render(length);
    int n = 0;
    ev.status = evaluate_expression(length, boundary, n);
    if (ev.status == 0) {
      for (int i = 1; i <= std::abs(n); ++i)
        ev.result.push_back(expression_result[static_cast<std::size_t>(i)]);
    }
    return ev;
  }
  std::string message_of(const std::string& text) {
    io->messages.clear();
    evaluate(text);
    return last_message();
  }
};

}  // namespace kav
