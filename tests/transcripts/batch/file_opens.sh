#!/usr/bin/env bash
# Every command and tool that opens a file the user names, on a name that is no file: a folder, a
# named pipe with and without a process that reads it, a socket, a device and a full-device node
# of the test's own. Each run ends (never waits for ever) and says what the name is (a named pipe
# that nobody reads before any overwrite question); a write to a named pipe that a process reads
# is written, and not called an overwrite; a write onto the full device fails and says so, and
# nothing says it was written. A name typed between quotes longer than the quoted field is
# refused with the limit named, for a read as for a write, and the file of the cut name (there,
# a regular file) is neither read nor written.
# The connections kept open between commands (SET RAWOUT, *WRITE ... LEAVEOPEN, SET LOG; the print
# file is opened by PRINT, which a batch job does not take, and has its test of its own) and the
# files written as a set (SPADN's data and dictionary) are rows too: on the full device the set's
# other file is not left in place. PUT's WA file with its directory is a set as well (after the
# rows: PUT needs a profile).
# Which objects may open files is the route check's (scripts/routes.table), read from the objects.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
src="$here/../../../src"

printf '(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\n' > d.txt
printf 'line one\nline two\n' > in.txt
data='*READ RAW "d.txt" VARS=2\nSET OVERWRITE ON'

# name | r (reads the name) or w (writes it) | the source that opens it | the batch job (@ the name
# given; DO: a /DO= line instead) | the file opened (@ the name given)
rows=(
  "*READ KAV|r|datafiles/system_file_reader.cpp|*READ KAV \"@\"|@"
  "*READ RAW|r|datafiles/raw_read.cpp|*READ RAW \"@\" VARS=1|@"
  "*READ SPREADSHEET|r|datafiles/spreadsheet_read.cpp|*READ SPREADSHEET \"@.wk1\"|@.wk1"
  "*READ MATRIX|r|datafiles/matrix_file.cpp|*READ MATRIX \"@\"|@"
  "*READ DICT|r|datafiles/dictionary_file.cpp|$data\n*READ DICT \"@\"|@"
  "LABEL MATCH|r|workarea/label_file.cpp|$data\nLABEL MATCH \"@\"|@"
  "MACRO file|r|expressions/macro_management.cpp|MACRO \"@\"|@"
  "command file|r|expressions/command_files.cpp|DO:\"@\"|@"
  "TED|r|documents/ted/ted.cpp|TED \"@\"|@"
  "tool input (CO)|r|toolbox/tool_files.cpp|TO\nCO @ x.txt\nQ|@"
  "RC table file|r|toolbox/tools/replace_tool.cpp|TO\nRC in.txt x.txt \\\\ \"@\"\nQ|@"
  "TF tag file|r|toolbox/tools/text_formatter.cpp|TO\nTF in.txt x.txt \\\\ \"@\"\nQ|@"
  "FG template|r|toolbox/tools/form_grabber.cpp|TO\nFG in.txt x.txt \\\\ \"@\"\nQ|@"
  "FP .ins file|r|toolbox/tools/formatter_preprocessor.cpp|TO\nFP ins.txt x.txt\nQ|@"
  "*WRITE|w|datafiles/raw_write.cpp|$data\n*WRITE 1-2 \"@\"|@"
  "*WRITE SPSS|w|datafiles/raw_write.cpp|$data\n*WRITE 1-2 SPSS \"@\"|@.SPS"
  "*WRITE SPLUS|w|datafiles/raw_write_packages.cpp|$data\n*WRITE 1-2 SPLUS \"@\"|@.s"
  "*WRITE JMP|w|datafiles/raw_write_packages.cpp|$data\n*WRITE 1-2 JMP \"@\"|@.TXT"
  "*WRITE DELIMITED|w|datafiles/raw_write_delimited.cpp|$data\n*WRITE 1-2 DELIMITED \"@\"|@"
  "*WRITE SPREADSHEET|w|datafiles/spreadsheet_write.cpp|$data\n*WRITE 1-2 SPREADSHEET \"@.wk1\"|@.wk1"
  "*WRITE KAV|w|datafiles/system_file_writer.cpp|$data\n*WRITE KAV \"@\" NODESCRIPTOR|@.KB"
  "SET LOG|w|session/set_items.cpp|SET OVERWRITE ON\nSET LOG \"@\"\nCALC 1\nSET LOG OFF|@"
  "SET RAWOUT (kept)|w|session/set_items.cpp|$data\nSET RAWOUT \"@\"\n*WRITE 1-2\nCALC 1|@"
  "*WRITE LEAVEOPEN (kept)|w|datafiles/raw_write.cpp|$data\n*WRITE 1-2 \"@\" LEA\n*WRITE 1-2|@"
  "*WRITE SPADN data (set)|w|datafiles/raw_write.cpp|$data\n*WRITE 1-2 SPADN \"@\"|@.DAD"
  "*WRITE SPADN dictionary (set)|w|datafiles/raw_write.cpp|$data\n*WRITE 1-2 SPADN \"@\"|@.LAD"
  "tool output (CO)|w|toolbox/tool_files.cpp|SET OVERWRITE ON\nTO\nCO in.txt @\nQ|@"
)

# Makes the node of kind at name. A socket is bound by a process that ends at once: its node stays.
make_node() {
  rm -rf "$2"
  case $1 in
    folder) mkdir "$2" ;;
    pipe | read_pipe) mkfifo "$2" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$2" ;;
    device) ln -s /dev/null "$2" ;;
    full) ln -s /dev/full "$2" ;;
  esac
}

for r in "${rows[@]}"; do
  IFS='|' read -r name use source row_job opened <<< "$r"
  kinds="folder pipe socket device"
  [ "$use" = w ] && kinds="folder pipe read_pipe socket full"
  [[ $row_job == *'"@'* ]] && kinds="$kinds long"
  for kind in $kinds; do
    case $kind in
      folder) said='folder|Is a directory' ;;
      pipe) said='named pipe' ;;
      read_pipe) said='' ;;
      socket) said='socket' ;;
      device) said='a device|Is a device' ;;
      full) said='No space left on device' ;;
      long) said='^>>> A name typed between quotes holds at most 60 characters\.$' ;;
    esac
    node="n_${kind}"
    job=$row_job
    if [ "$kind" = long ]; then
      # 61 characters typed between the quotes, the long keywords shortened so that the line holds
      # them; the file the first 60 would name is a regular file.
      job=${job//SPREADSHEET/SPRE}
      job=${job//DELIMITED/DELI}
      job=${job//NODESCRIPTOR/NODE}
      job=${job//in.txt x.txt/in.txt x}
      [[ $job =~ \"([^\"]*@[^\"]*)\" ]] && typed=${BASH_REMATCH[1]}
      node=n_long_$(printf 'x%.0s' $(seq $((61 - ${#typed} + 1 - 7))))
      typed=${typed//@/$node}
      cut=${typed:0:60}
      suffix=${opened#@}
      [[ $typed == *"$suffix" ]] && suffix=
    fi
    # Nobody reads the pipe: refused before the overwrite question, which is therefore left on.
    [ "$kind" = pipe ] && job=${job//SET OVERWRITE ON\\n/} && job=${job//\\nSET OVERWRITE ON/}
    file=${opened//@/$node}
    make_node "$kind" "$file"
    if [ "$kind" = long ]; then
      file=$cut$suffix
      cp d.txt "$file"
    fi
    printf '.ins %s\n' "$file" > ins.txt
    rm -f got.txt job.LIS x.txt
    touch job.LIS
    reader=
    if [ "$kind" = read_pipe ]; then
      timeout 30 cat "$file" > got.txt &
      reader=$!
    fi
    job=${job//@/$node}
    printf "$job\n" > job.cmd
    [ "$(awk 'length > 80' job.cmd)" = "" ] || fail "$name on a $kind: a line of the job is too long: $job"
    if [[ $job == DO:* ]]; then
      timeout 20 "$kav" /NOPROF "/DO=${job#DO:}" < /dev/null > out.txt 2>&1
    else
      timeout 20 "$kav" /NOPROF job.cmd < /dev/null > out.txt 2>&1
    fi
    status=$?
    [ "$status" = 124 ] && fail "$name on a $kind: the run did not end: $(tail -5 job.LIS)"
    if [ -n "$reader" ]; then
      wait "$reader"
      [ -s got.txt ] || fail "$name on a named pipe with a reader: nothing written: $(cat job.LIS)"
      [ "$status" = 0 ] || fail "$name on a named pipe with a reader: status $status: $(cat job.LIS)"
      grep -q 'File overwritten' job.LIS && fail "$name on a named pipe: said overwritten: $(cat job.LIS)"
      rm -rf "$file"
      continue
    fi
    grep -qE "$said" job.LIS out.txt || fail "$name on a $kind: not said ($said): $(cat job.LIS out.txt)"
    grep -q 'does not exist' job.LIS && fail "$name on a $kind: said not to exist: $(cat job.LIS)"
    if [ "$kind" = pipe ] && [ "$use" = w ]; then
      grep -q 'Overwrite it' job.LIS && fail "$name on a named pipe nobody reads: asked to overwrite: $(cat job.LIS)"
    fi
    if [ "$kind" = long ]; then
      [ "$status" = 1 ] || fail "$name on a name too long: status $status: $(cat job.LIS)"
      cmp -s d.txt "$file" || fail "$name on a name too long: the cut name's file changed"
      grep -q 'already exists\|Overwrite it' job.LIS && fail "$name on a name too long: asked about the cut name"
      compgen -G "$cut*" | grep -qvx "$file" && fail "$name on a name too long: a file made: $(ls)"
    fi
    if [ "$kind" = full ]; then
      [ "$status" = 1 ] || fail "$name on the full device: status $status: $(cat job.LIS)"
      grep -qE 'Wrote|written' job.LIS && fail "$name on the full device: success said: $(cat job.LIS)"
      [ -L "$file" ] || fail "$name on the full device: the node was replaced"
      if [[ $name == *'(set)'* ]]; then
        for other in "$node".DAD "$node".LAD; do
          [ "$other" = "$file" ] || [ ! -e "$other" ] || fail "$name on the full device: $other was put in place"
        done
      fi
    fi
    rm -rf "$file"
  done
done
# PUT writes its WA file and the directory with the new entry as one set. On a WA file that is no
# file the run ends and says what it is; on a full-device node the directory is renamed into place
# first and put back when the device refuses the WA file: the directory stays byte for byte as it
# was, read-only, without the entry, the node stays, and no temporary file is left.
mkdir -p lib prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/lib/mydata.dir\n' "$PWD" > prof/profile.kav
printf 'SET WAARCHIVE ON\n*READ RAW "d.txt" VARS=2\nPUT N NODESCRIPTOR\n' > job.cmd
for kind in folder pipe socket full; do
  case $kind in
    folder) said='Is a directory' ;;
    pipe) said='named pipe' ;;
    socket) said='socket' ;;
    full) said='No space left on device' ;;
  esac
  rm -rf lib/N.KB
  printf '$$KAVDIR\n//\n$TABLE\n$A       WA  kept\nF   0*A.KB\nO30:12:202612:00:?              0\n//\n' > lib/mydata.dir
  chmod 444 lib/mydata.dir
  cp lib/mydata.dir old.dir
  if [ "$kind" = full ]; then mknod lib/N.KB c 1 7; else make_node "$kind" lib/N.KB; fi
  rm -f job.LIS
  timeout 20 "$kav" /P=prof/ job.cmd < /dev/null > out.txt 2>&1
  status=$?
  [ "$status" = 1 ] || fail "PUT on a $kind: status $status: $(cat job.LIS)"
  grep -q "$said" job.LIS || fail "PUT on a $kind: not said ($said): $(cat job.LIS)"
  grep -qx '<202> WA not saved' job.LIS || fail "PUT on a $kind: no 202: $(cat job.LIS)"
  cmp -s lib/mydata.dir old.dir || fail "PUT on a $kind: the directory changed: $(cat lib/mydata.dir)"
  [ "$(stat -c %a lib/mydata.dir)" = 444 ] || fail "PUT on a $kind: directory mode $(stat -c %a lib/mydata.dir)"
  [ -e lib/N.KB ] && [ ! -f lib/N.KB ] || fail "PUT on a $kind: the node was replaced"
  compgen -G 'lib/.kav-*' > /dev/null && fail "PUT on a $kind: temporary file left: $(ls -a lib)"
  rm -rf lib/N.KB
done
# The same PUT onto no node: both files in place, both read-only.
timeout 20 "$kav" /P=prof/ job.cmd < /dev/null > out.txt 2>&1 || fail "PUT N: $(cat job.LIS)"
grep -q '^\$N  ' lib/mydata.dir && [ -f lib/N.KB ] || fail "PUT N: $(ls lib; cat lib/mydata.dir)"
[ "$(stat -c %a lib/N.KB lib/mydata.dir | tr '\n' ' ')" = '444 444 ' ] || fail "PUT N: modes"
# The limit's edge: a name of 60 characters is taken whole, to write and to read back, by a quoted
# name (*WRITE KAV, *WRITE, RUN) and by a toolbox tool (CO, TY); 61 are refused (the rows above).
n60=$(printf 'e%.0s' $(seq 60))
rm -f "${n60:0:56}".* "$n60".* job.LIS
printf '*READ RAW "d.txt" VARS=2\n*WRITE KAV "%s" NODE\n*WRITE 1-2 "%s.txt"\n' "$n60" "${n60:0:56}" > job.cmd
printf 'CALC 6*7\n' > "${n60:0:56}.cmd"
printf 'RUN "%s.cmd"\nTO\nCO in.txt %s.cop\nTY %s.cop\nQ\n' "${n60:0:56}" "${n60:0:56}" "${n60:0:56}" >> job.cmd
timeout 20 "$kav" /NOPROF job.cmd < /dev/null > out.txt 2>&1 || fail "names of 60 characters: $(cat job.LIS)"
[ -f "$n60.KB" ] || fail "*WRITE KAV with 60 characters: $(ls)"
[ -f "${n60:0:56}.txt" ] || fail "*WRITE with 60 characters: $(ls)"
grep -qx '42.00' job.LIS || fail "RUN with 60 characters: $(cat job.LIS)"
cmp -s in.txt "${n60:0:56}.cop" || fail "CO with 60 characters"
grep -qx 'line two' job.LIS || fail "TY with 60 characters: $(cat job.LIS)"
grep -q 'at most 60' job.LIS && fail "a name of 60 characters refused: $(cat job.LIS)"
echo ok
