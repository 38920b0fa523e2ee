#!/usr/bin/env bash
# Checks that files are opened, renamed and removed only through the file routines: the platform's
# open routine, file replacement and system services, and the kernel's file units. Every other
# source calls those, so that each rule about files (what a name may be, nothing ever waited on,
# a replaced file whole or as it was, temporaries known to the signal cleanup) holds everywhere.
# Names each offending call by file and line; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The file routines, the only sources that may call the system's file operations. The window
# module is linked on its own (it cannot call the program's routines): its one open is of
# /dev/null, in the child that tries the windowing kit.
allowed='^(platform/file_open\.cpp|platform/file_replacement\.cpp|platform/system\.cpp|kernel/file_units\.cpp)$'
module_only='^platform/window/window_front_end\.cpp$'
module_open='open\("", O_RDWR \| O_CLOEXEC\)'

# Calls that open, make, rename, remove or change a file, C and C++ alike. A call must have an
# argument (a routine of the program's own named rename() is no file operation), std::remove over
# iterators is the algorithm, and a member's definition ("void remove(") is no call.
calls='(?<!void)(?<!int)(?<!bool)(^|[^.>:[:alnum:]_]|::)(fopen|fopen64|freopen|open|open64|openat|creat|rename|renameat|renameat2|unlink|unlinkat|rmdir|remove|mkstemp|mkostemp|mkstemps|mkdtemp|tmpfile|truncate|ftruncate|opendir|fdopendir|mkfifo|mknod|link|symlink|chmod|fchmod|fchmodat|chown|fchown)[[:space:]]*\((?!\))(?![^)]*\.begin\(\))'
streams='\b(ifstream|ofstream|fstream|basic_ifstream|basic_ofstream|basic_fstream|filebuf|QFile|QSaveFile|QTemporaryFile)\b'
filesystem='\b(std::filesystem|fs)::(remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_symlink|create_hard_link|resize_file|permissions|directory_iterator|recursive_directory_iterator)\b'

status=0
while IFS= read -r -d '' file; do
  [[ $file =~ $allowed ]] && continue
  # Comments and string literals hold words like "open" and "rename" that are no calls.
  while IFS=: read -r line text; do
    [[ $file =~ $module_only && $text =~ $module_open ]] && continue
    echo "src/$file:$line: file operation outside the file routines: $(sed 's/^[[:space:]]*//' <<<"$text")"
    status=1
  done < <(sed -E 's@//.*$@@; s@"([^"\\]|\\.)*"@""@g; s@'"'"'([^'"'"'\\]|\\.)'"'"'@'"''"'@g' "$file" |
    grep -nP "$calls|$streams|$filesystem" || true)
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort | tr '\n' '\0')
exit $status
