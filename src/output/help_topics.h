// The texts of HELP: the menu texts of its topic tree and the topic texts that the menus and the
// mini manual show. Texts are data, one screen line a line and at most one screen each; where a
// text shows syntax it names the settable syntax characters by the placeholders of
// fill_special_characters (kernel/help_display.h), so that it shows the current ones.
#pragma once

#include <span>
#include <string_view>

namespace kav {

enum class HelpTopic {
  // Menu texts.
  topic_menu,
  commands_menu,
  analysis_menu,
  expressions_menu,
  specify_menu,
  concepts_menu,
  // Topics of the topic menu.
  general_syntax,
  syntax_options,
  syntax_vlists,
  print_file,
  metasymbols,
  abbreviations,
  line_editor,
  online_assistance,
  status_line,
  trouble,
  news,
  data_entry,
  general_information,
  beginning,
  // Groups of commands.
  input_output,
  selection,
  exploration,
  dimensional,
  cluster,
  transformations,
  general_utility,
  macros,
  documents,
  // Expressions.
  expression_commands,
  expression_functions,
  expression_elements,
  expression_syntax,
  expression_options,
  expression_constants,
  // How to specify.
  specify_casids,
  specify_labels,
  specify_variables,
  specify_data,
  specify_formats,
  // Basic concepts.
  concept_work_area,
  concept_casid,
  concept_c1,
  concept_c2,
  concept_gvar,
  concept_matrix,
  concept_introduction,
  concept_overview,
  concept_ties,
  concept_labels,
  concept_descriptor,
  concept_documents,
};

// Every topic, in the order of the enumeration.
std::span<const HelpTopic> all_help_topics();

// The lines of a topic (placeholders not yet filled in).
std::span<const std::string_view> help_topic_text(HelpTopic topic);

}  // namespace kav
