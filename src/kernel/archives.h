// Text archives: many named text members in one or more volume files of 80-column records.
//
// The first record of every volume is the header: "KAV$TARC" in columns 1-8, the member marker in
// column 10 (blank: "$"), the member-name width in columns 11-12 (blank or unreadable: 8), the
// title in columns 13-32, whose 10th character is blank for an archive that begins with a table
// of contents and set for a scatter archive. A member starts at a line with the marker in column 1
// and the name in the next width columns; "$$M text" on such a line makes the member a message,
// "$$D text" a command line. "//" ends the table of contents or the archive; "//" followed by a
// file name ends the volume, and the archive goes on in that file (a relative name is taken in
// the directory of the volume that names it).
#pragma once

#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

constexpr std::size_t ARCHIVE_RECORD = 80;  // length of an archive record
constexpr std::size_t ARCHIVE_TITLE = 20;   // length of the archive title
constexpr int ARCHIVE_NAME_WIDTH = 8;       // member-name width when the header gives none
constexpr int ARCHIVE_TYPE_COLUMN = 10;     // character of the title that tells the archive type
constexpr std::string_view ARCHIVE_ID = "KAV$TARC";

// Reads the next record of unit as an archive header into record and returns its member marker,
// name width and title. 0, or 1 after the error was reported (unreadable header, wrong identifier,
// a name width that does not fit in a record).
int check_archive_header(int unit, Text<ARCHIVE_RECORD>& record, char& marker, int& width,
                         Text<ARCHIVE_TITLE>& title);

// Reads the next body record into record, going on in the next volume file at a volume record (the
// new volume's header renews marker, width and title, and volume_name receives its name). end is 1
// when the archive is exhausted. 0, or 1 after the error was reported.
int read_archive_record(int unit, std::string& volume_name, Text<ARCHIVE_RECORD>& record, int& end,
                        char& marker, int& width, Text<ARCHIVE_TITLE>& title);

// Finds member (compared over the name width) in the archive on unit. Mode 1: the caller has read
// the header and the width is the member's trimmed length; other modes read the header first and
// scan for the member's line. A "$$M" member shows its message on the output window and a "$$D"
// member queues its command; both set done and leave found 0. found 1: for a scatter archive
// (scatter 1) the unit is after the member's line; for an archive with a table of contents the
// member is looked up in the body and the unit is after its first line (record). A member that is
// not listed gives found 0. 0, or 1 after the error was reported.
int search_tar_archive(int mode, int unit, std::string& volume_name, std::string_view member, int& found,
                       char& marker, int& done, Text<ARCHIVE_RECORD>& record, Text<ARCHIVE_TITLE>& title,
                       int& scatter);

}  // namespace kav
