// The modifiers of SET s$ (cutting, case change, removal of characters, ITEMIZE, the item of a
// list, the parts of a file path, justification) and the two list helpers that they and
// STATUS s$ LOOKUP ITEM share. They read their keywords, named values and the quoted string from
// the option table of the command.
#pragma once

#include <string>
#include <string_view>

namespace kav {

constexpr int STRING_VALUE_LENGTH = 132;    // the working texts of SET s$ and the O$ text
constexpr int STRING_VARIABLE_LENGTH = 80;  // Z$ and A$ to F$

// Position (from 1) of the first separator in text that lies neither inside double quotes nor
// inside apostrophes; 0 when there is none.
int find_separator(std::string_view text, char separator);

// Item k (from 1) of a list whose items the list separator divides (items are not trimmed);
// false when the list has fewer than k items.
bool extract_item(int k, std::string_view list, std::string& item);

// The ITEMIZE conversion of value (ITEMIZE with DATA or KAVDATA, EURO and NSKIP, NSTRING or NKEEP
// from the option table; quoted the separator list, empty for the default ones). 0 with result
// set (the value unchanged after message 17 for more than 10 separators); 1 after its message
// (nothing to store).
int itemize_string(std::string_view value, std::string_view quoted, std::string& result);

// The modifiers SUBSTRING= .. FNAME/FNPATH/FNEXTENSION, in that order, on value (padded to 132
// characters). limit is the SUBSTRING limit (132 for the O$ text named as source, else 80);
// quoted the command's quoted string after its control escapes. 0, or 1 after the message of a
// refused modifier.
int apply_string_modifiers(std::string& value, int limit, std::string_view quoted);

// CENTER, LEFTJUSTIFY and RIGHTJUSTIFY, each when given, on a result for a target of width
// characters.
void justify_string_result(std::string& result, int width);

}  // namespace kav
