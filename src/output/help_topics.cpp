// The texts of HELP as data. Placeholders: {#} the variable reference, {\} the control-parameter
// delimiter, {@} the correction delimiter, {//} the cancel signal; each stands for one (the cancel
// signal for two) characters on the screen, which the column layout below allows for.
#include "output/help_topics.h"

#include <array>
#include <utility>

namespace kav {
namespace {

using Line = std::string_view;

// Menu texts.

constexpr auto TOPIC_MENU = std::to_array<Line>({
    "",
    " Topics available:",
    "  Commands  Printfile   System_specific  Status_Line",
    "  Syntax    Concepts    Symbols          Specify     CL_editor",
    "  Help      GeneralInfo News             Last_Minute",
    "  SOS (I'am lost)       Beginning        DataEntry",
});

constexpr auto COMMANDS_MENU = std::to_array<Line>({
    "",
    " Groups of commands:",
    "        Analysis         Io (input/output)   Selection",
    "        Expressions      Transformations     Macros",
    "        General_utility  Documents",
    "",
});

constexpr auto ANALYSIS_MENU = std::to_array<Line>({
    " Analysis commands:",
    " Exploration DimensionalAnalysis ClusterAnalsysis",
    "",
});

constexpr auto EXPRESSIONS_MENU = std::to_array<Line>({
    "",
    " Information available on commands using expressions",
    "          COMmands SYNtax Functions Options SYMbols CONstants",
    "",
});

constexpr auto SPECIFY_MENU = std::to_array<Line>({
    "",
    "         Specify:",
    "         Casids  Labels  Variables  Data(numbers)  Formats",
    "",
});

constexpr auto CONCEPTS_MENU = std::to_array<Line>({
    " Basic concepts",
    " Introduction  Overview   WA       CASID      C1       C2",
    " MATRIX        GVAR       TIE      LABELS     Descript Doc",
});

// Topics of the topic menu.

constexpr auto GENERAL_SYNTAX = std::to_array<Line>({
    " General command syntax:",
    "",
    "   COMMAND [vlist] [options] [! comment]",
    "",
    "   COMMAND  the command word. Its first four characters count, so",
    "            BOXPLOT, BOXP and BOXPLOTS are one and the same command.",
    "   vlist    the variables the command works on (see V below).",
    "   options  keywords, named values, a string and global options",
    "            (see O below).",
    "   comment  the rest of the line after the comment character.",
    "",
    " Items are separated by blanks or commas. Upper and lower case are",
    " the same except inside quoted strings. A command line holds up to",
    " 80 characters. Several commands go on one line when separated by",
    " the command separator:   BOXPLOT 1 NOTCHED ; STEMLEAF 1",
    " A line that starts with a blank repeats the previous command word",
    " with new operands.",
});

constexpr auto SYNTAX_OPTIONS = std::to_array<Line>({
    " Four types of options",
    "",
    " Keywords      switch a feature on: NOTCHED, PARALLEL, ALL. Only the",
    "               first three or four characters count.",
    " Named values  NAME=value: LOW=0, or just L=0, since only the first",
    "               letter of the name counts. A list of values goes in",
    "               parentheses: L=(0,40).",
    " Strings       a text in double quotes, a file name for instance:",
    "               \"x.txt\". A command takes one string.",
    " Global options, accepted by every command:",
    "   /P          this command's output does not go to the print file",
    "   /D          this command's output is not displayed",
    "   /S          the command's result value is collected (see STACK)",
    "",
    " Example:  BOXPLOT 1 2 PARALLEL L=-10 H=40 /P",
});

constexpr auto SYNTAX_VLISTS = std::to_array<Line>({
    " Variable lists (vlist)",
    "",
    " A vlist names variables of the work area by number or by label:",
    "   3          variable 3",
    "   1 4 7      variables 1, 4 and 7 (also written 1,4,7)",
    "   2-5        variables 2, 3, 4 and 5",
    "   98-        variables 98 up to the last one (an open range)",
    "   {#}AGE       the variable labelled AGE",
    "   {#}INC*      every variable whose label begins with INC",
    "   {#}3         the variables of tie 3 ({#}0: every variable)",
    "   {#}K         the variable whose number letter variable K holds",
    "   +<vlist>   adds variables to the current list",
    "   -<vlist>   removes variables from the current list",
    "",
    " A command given without a vlist works on the current list, the one",
    " typed last.",
});

constexpr auto PRINT_FILE = std::to_array<Line>({
    " PRINT File (PF): keeps track of results",
    "",
    " The print file collects results for printing or for a report.",
    "   PRINT ALL       opens it: the output of every command goes to it",
    "   PRINT REQUEST   only output that you copy with P goes to it",
    "   PRINT QUERY     asks after each command whether to copy its output",
    "   PRINT OFF       pauses it; PRINT ALL goes on with it",
    "   PRINT REVIEW    goes through the print file output by output",
    "   P               copies the output of the last command into it",
    "   LAST            shows the output of the last command again",
    "   TEXT            writes lines of your own into it",
    "   >text           writes the one line text into it",
    "   TED             the text editor, for the print file or any text",
    "   VIEW            shows a text file on the screen",
    "",
    " When the session ends (QUIT) the print file is printed, kept,",
    " deleted or turned into an HTML document, as you choose.",
});

constexpr auto METASYMBOLS = std::to_array<Line>({
    " Notation used to describe syntax (metasymbols):",
    "",
    "   [ ]      what is inside may be left out",
    "   { }      an optional part that belongs to the option before it",
    "   a | b    one of a and b",
    "   < >      stands for something you fill in: <vlist>, <file>",
    "   ...      the item before may be repeated",
    "   UPPER    type the word as shown (its first letters suffice)",
    "   lower    a value of your own: n a number, var# a variable",
});

constexpr auto ABBREVIATIONS = std::to_array<Line>({
    " Common abbreviations:",
    "",
    "   WA      work area        var#    variable number",
    "   vlist   variable list    case#   case number",
    "   PF      print file       casid   case identifier",
    "   GVAR    grouping variable",
});

constexpr auto LINE_EDITOR = std::to_array<Line>({
    " Command Line Edit commands:  :<c>   or :<n><c>",
    "",
    " The last ten command lines are kept. A line that starts with a colon",
    " recalls one of them; <n> picks the n-th line back (1 = the last).",
    "   :          shows the current line",
    "   :L         lists the kept lines, the most recent as 1",
    "   :-         steps back one line and shows it",
    "   :X         runs the current line again (also :<n>X)",
    "   :A text    appends text to the current line and runs it",
    "   :E         edits the current line, then runs it",
    "",
    " Editing (:E) shows the line; type a correction under it:",
    "   R<string>{@}   replaces the characters above the string",
    "   O<string>{@}   overlays: only non-blank characters replace",
    "   I<string>{@}   inserts the string before the column of the I",
    "   D<string>{@}   deletes the characters above the string",
    " The correction delimiter {@} ends the string (without it the string",
    " runs to the end of the answer). An empty answer ends editing.",
});

constexpr auto ONLINE_ASSISTANCE = std::to_array<Line>({
    "",
    " On line assistance (syntactical information)",
    "",
    "   ?command       shows the syntax of a command, as in ?BOXPLOT",
    "   HELP           this menu of general topics",
    "   HELP ERROR     explains the message of the last failed command",
    "   HELP E=n       explains message <n>",
    "   HELP RESVARS   the result variables the last command set",
    "   GLOSSARY \"x\"   the meaning of a term, as in GLOSSARY \"MEDIAN\"",
    "",
    " SET HELP MODE and SET HELP LEVEL choose between the short syntax",
    " of ?command and the longer help texts of the commands; SET HELP",
    " DESTINATION sends help texts to the print file.",
});

constexpr auto STATUS_LINE = std::to_array<Line>({
    " Status line:",
    "",
    " The status line at the bottom of the window shows the state of the",
    " session after each command:",
    "   WA:name     the name of the work area",
    "   V=          the number of variables; R when all have one length",
    "   ALL=        whether commands without a vlist take every variable",
    "   Print=      the print file: off, all, req (request) or que (query)",
    "   S:          the case selection in force (NoSelect when none)",
    " While HELP runs it shows how to leave HELP.",
});

constexpr auto TROUBLE = std::to_array<Line>({
    " You are in trouble?",
    "",
    "   - QUIT (or STOP) ends the session.",
    "   - HELP SYSTEM tells what is special on this system.",
    "   - ?command shows how to write a command, as in ?LIST.",
    "   - {//} answered to a command's question cancels the command;",
    "     at KAV> a line that begins with / is an EDIT command.",
    "   - HELP ERROR explains the last error message.",
    "   - HELP Beginning shows how to take the first steps.",
    "   - The manual describes every command at length.",
});

constexpr auto NEWS = std::to_array<Line>({
    " KAV News",
    "",
    " News about this installation of KAV (new commands, changes, known",
    " problems) is kept by its administrator in the document LASTMIN of",
    " the help area. Comments and questions go to the administrator of",
    " the installation.",
    "",
    " Check LAST_MINUTE for last minute informations",
});

constexpr auto DATA_ENTRY = std::to_array<Line>({
    " Want to enter your own data for starting with KAV?",
    "",
    "   NEWVAR               type the values of a new variable at the",
    "                        keyboard",
    "   *READ RAW \"file\"     reads numbers from a text file, one case a",
    "                        line (VARS=n: the number of variables)",
    "   *READ ASSISTED       asks step by step how the file is laid out",
    "   *READ SPREADSHEET    reads a spreadsheet file",
    "",
    " Then DESCRIBE ALL shows what is in the work area; LABEL gives the",
    " variables names, CASID the cases identifiers.",
});

constexpr auto GENERAL_INFORMATION = std::to_array<Line>({
    "       General information:",
    "",
    " KAV is an interactive package for exploratory data analysis: number",
    " summaries, boxplots, stem-and-leaf displays, tables and median",
    " polish, resistant lines and smoothers, plots drawn in characters,",
    " and multivariate methods: correlation, correspondence analysis,",
    " scaling and clustering.",
    "",
    " Every command works on one data set in memory, the work area, and",
    " writes its results as lines of text, which the print file can keep.",
    "",
    " Publications that use results of KAV should say so. Comments on the",
    " program are welcome: send them to the administrator of this",
    " installation, who passes them on.",
});

constexpr auto BEGINNING = std::to_array<Line>({
    " Getting started: explore KAV",
    "",
    "   RUN DEMO         runs the demonstration macro DEMO of the macro",
    "                    library that the profile names (TAR=); the",
    "                    shipped profile names none: RUN DEMO then says",
    "                    \"Option not active.\"",
    "   DIR              lists the data sets of the WA archives: SET",
    "                    WAARCHIVE ON, with DIR= entries in the profile",
    "   GET \"name\"       loads a data set into the work area",
    "   DESCRIBE ALL     shows its variables",
    "   BOXPLOT 1        a first look at variable 1",
    "   HELP DataEntry   how to enter data of your own",
    "   QUIT or STOP     ends the session",
});

// Groups of commands.

constexpr auto INPUT_OUTPUT = std::to_array<Line>({
    " Input output commands",
    "",
    " System files   GET PUT APPEND DICT: data sets kept in KAV's own",
    "                files; REPLACE DROP DIR work on WA archives (SET",
    "                WAARCHIVE ON, DIR= entries in the profile)",
    " Raw data       *READ RAW, *READ ASSISTED: text files of numbers",
    "                *WRITE: writes variables to a text file",
    " Spreadsheets   *READ SPREADSHEET",
    " Exports        PUT EXPORT / GET EXPORT, *WRITE for other packages",
    " Keyboard       NEWVAR, NEW: type the values in",
});

constexpr auto SELECTION = std::to_array<Line>({
    " Selection commands:",
    "",
    "   INCLUDE cond     selects the cases where cond holds",
    "   EXCLUDE cond     selects the cases where cond does not hold",
    "   ANALYSE GROUP=g  selects the cases of group g of the GVAR",
    "   ELSE             selects the cases not selected now",
    "   AND cond         keeps the selected cases where cond holds too",
    "   OR cond          adds the cases where cond holds",
    "   REMOVEIF cond    removes the selected cases where cond holds",
    "   BUTNOT cond      as REMOVEIF",
    "   END              ends the selection: every case again",
    "   MISSVAL          leaves out cases with missing values",
    "   ANALYSE          shows or changes the selection in force",
    "   SELECT           removes the cases not selected",
    "   SELMANAGER       keeps and reuses selections",
    "",
    " A selection applies to every analysis until END.",
});

constexpr auto EXPLORATION = std::to_array<Line>({
    " Exploration commands:",
    "",
    " ADDFIT   additive fit of a table    BOXPLOT  boxplots, ladder of powers",
    " BREAK    statistics by groups       COMPARE  boxplots side by side",
    " DIAG     diagnostic plots           DISPLAY  univariate statistics",
    " DLINE    density lines              FREQ     frequency tables",
    " HISTO    histograms                 LINE     resistant lines",
    " LIST     lists cases                LOWESS   robust smoothing",
    " MAP      maps of regions            MARCOM   comparison of margins",
    " MDIAG    multivariate diagnostics   MEDPOL   median polish",
    " PLOT     scatter plots              PROFILE  profiles of cases",
    " QSUM     quick summaries            REGRESS  regression",
    " SHOW     cases that meet a rule     SMOOTH   running-median smoothers",
    " STEMLEAF stem-and-leaf displays     SUMMARY  letter-value summaries",
    " TRACES   boxplots by groups         XTAB     cross tables",
});

constexpr auto DIMENSIONAL = std::to_array<Line>({
    " Dimensional analysis",
    "",
    " ANACOR    correspondence analysis   FACTOR    principal components",
    " MDS       multidimensional scaling  MINISSA   non-metric scaling",
    " TSCALE    scaling of a table        CANON     canonical correlation",
    " CFIT      fits two configurations   CFIX      fixes a configuration",
    " RESDIF    residual differences      CORRELATE correlation matrices",
    " DISTANCE  distance matrices         BASSOC    association coefficients",
    " ROTATE    rotates a configuration   C1/C2     the configurations",
    " MATRIX    the stored MATRIX",
});

constexpr auto CLUSTER = std::to_array<Line>({
    " Cluster analysis",
    "",
    " HIERARCHY   hierarchical clustering of cases",
    " VHIERARCH   hierarchical clustering of variables",
    " CLUSTER     non-hierarchical clustering",
    " GANALYSIS   analysis of groups",
    " GSUMMARY    summaries by groups",
    " TRACES      boxplots and letter values by groups",
    " PROFILE     profiles of cases or groups",
});

constexpr auto TRANSFORMATIONS = std::to_array<Line>({
    " Transformation commands:",
    "",
    " EDIT        the data editor         SELECT      removes unselected cases",
    " AGGREGATE   groups into cases       STANDARDIZE standard scores",
    " PERCENT     percentages             COPY        copies variables",
    " MOVE/DCOPY  moves variables         GENERATE    new variables",
    " TRANSPOSE   cases into variables    COUNT       counts values",
    " WEIGHT      weighted copies         ADDVARS     sums of variables",
    " PCTCHECK    tests percentages       MIN/MAX     minima, maxima",
    " DICHOTOMIZE 0/1 codes               NORMALIZE   scales to a range",
    " CODE        codes values            CHECK       checks values",
    " REEXPRESS   re-expression           SWAP        swaps variables",
    " DELETE      drops variables         KEEP        keeps variables",
    " ERASE       clears the work area    RENAME      new labels",
    " IF/LET      computes variables      REARRANGE   reorders cases",
    " PACK        closes gaps             REVERT      reverses order",
    " MAKE        builds variables        REPVAL      replaces values",
});

constexpr auto GENERAL_UTILITY = std::to_array<Line>({
    " General utility commands (miscellaneous)",
    "",
    "   DESCRIBE, VARS, DS   show the variables of the work area",
    "   QUIT, STOP           end the session",
    "   SET, STATUS          change and show the settings",
    "   CASID, GVAR          case identifiers and the grouping variable",
    "   LABEL                labels and descriptors of variables",
    "   MATRIX               the stored MATRIX",
    "   CENTER               subtracts the centers of variables",
    "   TIE                  bundles variables into a tie",
    "   LIST                 lists cases",
    "   TOOLBOX              tools for files and texts",
    "   TED                  the text editor",
    "   PRINT                the print file",
});

constexpr auto MACROS = std::to_array<Line>({
    " Macros and letter variables:",
    "",
    "   MACRO, DEFMAC, TED MACRO   define macros and line macros",
    "   EXECUTE, RUN               run a macro",
    "   DELMAC                     deletes a line macro",
    "   IF .. DO, LOOP, &END, &ELSE, SKIP, CYCLE, LEAVE",
    "                              steer a running macro",
    "   FMG, MMG, CMPT, STACK, ERROR, VIF, LOAD",
    "                              macro services",
    "   RAWIN, INPUT, PARSE        read values into letter variables",
    "   OUT                        writes text and values",
    "   SET A$ ...                 sets a string variable",
    "",
    " Letter variables A to Z hold one value each (A=3) and can be used",
    " wherever a number is expected.",
});

constexpr auto DOCUMENTS = std::to_array<Line>({
    " Document related commands:",
    "",
    "   DOC          shows the document of a variable or of the WA",
    "   DOC EDIT     writes or changes a document",
    "   SEARCH       looks for a text in the documents",
    "   EXTRACT      copies documents into a text file",
});

// Expressions.

constexpr auto EXPRESSION_COMMANDS = std::to_array<Line>({
    " Commands using expressions:",
    "",
    "   LET        stores the value of an expression",
    "   CALCULATE  shows the value of an expression",
    "   IF         stores or selects where a condition holds",
    "   OUT        writes values and texts with output procedures",
    "   INCLUDE, EXCLUDE, AND, OR, REMOVEIF, BUTNOT",
    "              select cases by a condition",
    "",
    " ?LET shows the syntax, HELP COMMANDS EXPRESSIONS tells more.",
});

constexpr auto EXPRESSION_FUNCTIONS = std::to_array<Line>({
    " Built-in functions (expressions):",
    "",
    " Only the first three letters of a name count: MEAN(x) is MEA(x).",
    " Arithmetic   ABS ROUND TRUNC SQRT LOG LN EXP POW MOD SIGN",
    " Trigonometry SIN COS TAN ASIN ACOS ATAN SINH COSH TANH",
    " Summaries    MEAN MEDIAN MID SDV SUM SSQ MIN MAX TRIM RANK CUM",
    " Resistant    ADJ OUT FAR LHINGE UHINGE LIF LOF HIF HOF WHISK",
    " Series       LAG FOLD LADDER",
    " Distribution GAUSS CHI STUDENT FISHER RANDOM",
    " Logic        AND OR XOR NOT GT LT EQ NEAR BOOL",
    " Groups       GRP SELECT MEMBER FREQ",
    "",
    " Output procedures of OUT:",
    "   PRT FMT SPC LAB DES CAS TAB LST PLT BXP HTM",
});

constexpr auto EXPRESSION_ELEMENTS = std::to_array<Line>({
    " The following elements may be part of an expression:",
    "",
    "   numbers       12  -3.5  1.5E3",
    "   variables     {#}3 or {#}AGE: all values of the variable",
    "   letters       A to Z: the value of a letter variable",
    "   result vars   $0 to $9: the results of the last command",
    "   $constants    $NVAR, $MIN.3 ... (see CONstants)",
    "   cells         D[case,var], M[i,j], C1[i,j], GVAR[case]",
    "   strings       \"text\", for the output procedures",
    "   operators     + - * / % (percent) ^ (power)",
    "   comparisons   = < > and the logical & (and) | (or)",
    "   functions     MEAN(x) and the others (see Functions)",
});

constexpr auto EXPRESSION_SYNTAX = std::to_array<Line>({
    " Expression syntax:",
    "",
    "   LET target = expression [{\\} options]",
    "   CALC expression [{\\} options]",
    "   IF condition THEN statement [ELSE statement] [{\\} options]",
    "   OUT procedure(arguments) [{\\} options]",
    "",
    " target     a variable, a letter A..Z or a cell D[i,j] of the WA",
    " condition  an expression that is true where its value is above 0",
    "",
    " Examples:",
    "   LET {#}4 = LOG({#}1)         stores the logarithms of variable 1",
    "   CALC MEAN({#}2)            shows the mean of variable 2",
    "   IF {#}1 > 0 THEN {#}3 = 1 ELSE {#}3 = 0",
    "",
    " The options after the control-parameter delimiter steer the",
    " statement (see Options).",
});

constexpr auto EXPRESSION_OPTIONS = std::to_array<Line>({
    " <control> options used to control expressions and macros",
    "",
    " Written after the control-parameter delimiter at the end of a",
    " statement:",
    "   FOR letter START=a END=b INCREMENT=c",
    "              runs the statement for each value of the letter",
    "   <vlist> INDEX letter",
    "              runs it once for each number of the list",
    "   NCASE=n    the number of cases of a new variable",
    "   FUZZ=f     the tolerance of the comparisons",
    "   CHECK      percentages must lie between 0 and 100",
    "",
    " Examples:",
    "   CALC I * I {\\} FOR I START=1 END=4         shows 1, 4, 9 and 16",
    "   LET {#}K = LOG({#}K) {\\} 1 3 5 INDEX K      logarithms of 1, 3 and 5",
});

constexpr auto EXPRESSION_CONSTANTS = std::to_array<Line>({
    " $Constants: may be part of any expression, including simple",
    " expressions where a command asks for a number:",
    "",
    "   $NVAR  $MCAS  $MXFAC    the limits of the work area",
    "   $NVR                    the number of variables in the WA",
    "   $VLN                    the length of the current vlist",
    "   $NSL   $NTT             selected cases and their base length",
    "   $NGR                    the number of groups of the GVAR",
    "   $MDIM  $C1V  $C2V       order of MATRIX, points of C1 and C2",
    "   $RVAL  $LDL  $UDL       replacement value, data range limits",
    "   $NOC.v  $MIN.v  $MAX.v  cases, minimum, maximum of variable v",
    "   $CEN.v  $TIE.v  $TYP.v  center, tie and type of variable v",
    "   $DAT.v.c                the value of variable v in case c",
    "   $GET                    asks for a value",
});

// How to specify.

constexpr auto SPECIFY_CASIDS = std::to_array<Line>({
    " Specify cases (CASIDS)",
    "",
    " Each case has a case identifier (casid) of up to 4 characters. Where",
    " a command asks for cases, type their casids separated by blanks:",
    "   A1 A7 B12",
    " or case numbers where the command asks for numbers. CASID shows and",
    " sets the casids; a data file may bring them along.",
});

constexpr auto SPECIFY_LABELS = std::to_array<Line>({
    " Specify labels and descriptors",
    "",
    " A label names a variable: up to 8 characters, no blanks. Refer to a",
    " variable by its label with the variable-reference character: {#}AGE.",
    " A descriptor describes the variable in up to 48 characters.",
    "",
    " Where both are asked for, type the label in columns 1 to 8 and the",
    " descriptor from column 9 on; two leading blanks keep both as they",
    " are. {#}INC* refers to every label that begins with INC.",
});

constexpr auto SPECIFY_VARIABLES = std::to_array<Line>({
    " Specify variables (variable lists)",
    "",
    "   5            variable 5",
    "   2 4 9        several variables",
    "   3-7  20-     a range, an open range",
    "   {#}WEIGHT      by label",
    "   {#}W*          by labels with a wild card (* stands for any text)",
    "   {#}2           the variables of tie 2",
    "   {#}0           every variable",
    "   {#}K  {#}$1      the number held by letter K or result variable $1",
    "   {#}K+1         the number of an expression",
    "   + or -       before a list: add to or remove from the current one",
    "   &            splits a list into two sets (CANON 1-3 & 4-6)",
});

constexpr auto SPECIFY_DATA = std::to_array<Line>({
    " Specify data (simple expressions)",
    "",
    " Where a number is asked for, a simple expression may be typed:",
    "   12   -0.5   1.2E-3        numbers",
    "   A   $5                    letter and result variables",
    "   $NVAR  $MIN.3             $constants",
    "   (A+1)*2   $5/100          arithmetic with + - * / and brackets",
    " A list of data values is typed separated by blanks or commas; an",
    " empty line ends it.",
});

constexpr auto SPECIFY_FORMATS = std::to_array<Line>({
    "Specify formats",
    "",
    " Formats describe how numbers are read or written, column by column:",
    "   Iw      an integer in w columns              I5",
    "   Fw.d    a number in w columns, d decimals    F8.2",
    "   Ew.d    a number with an exponent            E12.4",
    "   Aw      w characters of text                 A4",
    "   nX      skips n columns                      3X",
    "   Tc      moves to column c                    T20",
    "   /       goes on in the next line",
    " A count before an item repeats it: 5F6.1. Items are separated by",
    " commas and enclosed in parentheses:  (A4,2X,5F6.1)",
});

// Basic concepts.

constexpr auto CONCEPT_WORK_AREA = std::to_array<Line>({
    " Work area (WA). The KAV data matrix.",
    "",
    " The work area holds the data that every command works on: up to 100",
    " variables of up to 3000 cases each. Each variable has a number",
    " (var#), a label and a descriptor; each case a casid. Variables may",
    " differ in length. GET and *READ fill the WA, PUT saves it, ERASE",
    " clears it, DESCRIBE shows what it holds. The result variables $0 to",
    " $9 keep the results of the last command.",
});

constexpr auto CONCEPT_CASID = std::to_array<Line>({
    " CASID Case identifiers",
    "",
    " Every case of the WA has an identifier of up to 4 characters, the",
    " casid. Displays show casids to name cases (outliers of a boxplot,",
    " the cases of a listing). CASID shows or sets them; without casids",
    " of their own the cases are numbered.",
});

constexpr auto CONCEPT_C1 = std::to_array<Line>({
    " C1 (Configuration 1)",
    "",
    " A configuration is a set of points in up to 8 dimensions. C1 holds",
    " up to 100 points, usually the variables: the loadings of FACTOR or",
    " the variable points of ANACOR. PLOT and ROTATE show and change it.",
});

constexpr auto CONCEPT_C2 = std::to_array<Line>({
    " C2 (Configuration 2)",
    "",
    " C2 holds up to 3000 points in up to 8 dimensions, usually the cases:",
    " their scores in FACTOR, ANACOR or MDS. SCORES computes it, PLOT",
    " shows it, C2 copies it into variables of the WA.",
});

constexpr auto CONCEPT_GVAR = std::to_array<Line>({
    " GVAR (grouping variable)",
    "",
    " The GVAR gives every case a group number; it may carry group labels",
    " and a description. GVAR makes one from a variable, AGGREGATE and the",
    " cluster analyses leave one behind. Commands that work by groups",
    " (TRACES, GSUMMARY, ANALYSE GROUP=) read it.",
});

constexpr auto CONCEPT_MATRIX = std::to_array<Line>({
    " MATRIX",
    "",
    " MATRIX holds one square matrix of similarities or dissimilarities",
    " between up to 100 items, with a label per row and a title.",
    " CORRELATE, DISTANCE and ASSOCIATION make it; scaling and clustering",
    " commands read it.",
});

constexpr auto CONCEPT_INTRODUCTION = std::to_array<Line>({
    " Introduction",
    "",
    " KAV is used by typing commands. Each command word is followed by",
    " the variables it works on and by options:",
    "   BOXPLOT 1 3 PARALLEL",
    " The results appear as lines of text in the output window; the print",
    " file keeps them. Data come from KAV's own data files or from text",
    " files (*READ) into the work area, where every command finds them.",
    " The other concepts: WA, CASID, GVAR, MATRIX, C1 and C2, ties, labels",
    " and descriptors, documents.",
});

constexpr auto CONCEPT_OVERVIEW = std::to_array<Line>({
    " Overview of KAV Data Structure",
    "",
    "          labels      1    2    3  ...  100",
    "          descriptors |    |    |        |",
    "          ties        |    |    |        |",
    "  casids   GVAR  +----+----+----+--...--+----+",
    "   A1        1   |                           |",
    "   A2        1   |  WA: up to 100 variables  |   MATRIX  (100 x 100)",
    "   ...      ...  |      of up to 3000 cases  |",
    "   X99       3   |                           |   C1 (100 points)",
    "                 +---------------------------+   C2 (3000 points)",
    "",
    "  Documents belong to variables and to the WA as a whole.",
});

constexpr auto CONCEPT_TIES = std::to_array<Line>({
    " Ties: variable groups (bundles, predefined lists)",
    "",
    " A tie binds variables that belong together under a tie number. The",
    " vlist {#}n then stands for all variables of tie n. TIE makes and",
    " lists ties; a table variable keeps its parts as a tie.",
});

constexpr auto CONCEPT_LABELS = std::to_array<Line>({
    " LABELS: Each variable has a variable label (name).",
    "",
    " A label has up to 8 characters. Displays name variables by their",
    " labels, and a vlist may name them so: {#}AGE, or {#}A* for every label",
    " that begins with A. LABEL changes labels; a new variable gets one",
    " made from its number.",
});

constexpr auto CONCEPT_DESCRIPTOR = std::to_array<Line>({
    " DESCRIPTOR: A descriptor (48 characters) describes a variable.",
    "",
    " Commands that make a variable write into its descriptor how it was",
    " made; LABEL changes it, DESCRIBE shows it.",
});

constexpr auto CONCEPT_DOCUMENTS = std::to_array<Line>({
    " Documents",
    "",
    " A document is a text attached to a variable or to the work area as",
    " a whole: where the data come from, how they were coded. Documents",
    " travel with the data in KAV's data files. DOC shows them, DOC EDIT",
    " writes them, SEARCH looks for words in them.",
});

struct TopicText {
  HelpTopic topic;
  std::span<const Line> lines;
};

constexpr auto TOPICS = std::to_array<TopicText>({
    {HelpTopic::topic_menu, TOPIC_MENU},
    {HelpTopic::commands_menu, COMMANDS_MENU},
    {HelpTopic::analysis_menu, ANALYSIS_MENU},
    {HelpTopic::expressions_menu, EXPRESSIONS_MENU},
    {HelpTopic::specify_menu, SPECIFY_MENU},
    {HelpTopic::concepts_menu, CONCEPTS_MENU},
    {HelpTopic::general_syntax, GENERAL_SYNTAX},
    {HelpTopic::syntax_options, SYNTAX_OPTIONS},
    {HelpTopic::syntax_vlists, SYNTAX_VLISTS},
    {HelpTopic::print_file, PRINT_FILE},
    {HelpTopic::metasymbols, METASYMBOLS},
    {HelpTopic::abbreviations, ABBREVIATIONS},
    {HelpTopic::line_editor, LINE_EDITOR},
    {HelpTopic::online_assistance, ONLINE_ASSISTANCE},
    {HelpTopic::status_line, STATUS_LINE},
    {HelpTopic::trouble, TROUBLE},
    {HelpTopic::news, NEWS},
    {HelpTopic::data_entry, DATA_ENTRY},
    {HelpTopic::general_information, GENERAL_INFORMATION},
    {HelpTopic::beginning, BEGINNING},
    {HelpTopic::input_output, INPUT_OUTPUT},
    {HelpTopic::selection, SELECTION},
    {HelpTopic::exploration, EXPLORATION},
    {HelpTopic::dimensional, DIMENSIONAL},
    {HelpTopic::cluster, CLUSTER},
    {HelpTopic::transformations, TRANSFORMATIONS},
    {HelpTopic::general_utility, GENERAL_UTILITY},
    {HelpTopic::macros, MACROS},
    {HelpTopic::documents, DOCUMENTS},
    {HelpTopic::expression_commands, EXPRESSION_COMMANDS},
    {HelpTopic::expression_functions, EXPRESSION_FUNCTIONS},
    {HelpTopic::expression_elements, EXPRESSION_ELEMENTS},
    {HelpTopic::expression_syntax, EXPRESSION_SYNTAX},
    {HelpTopic::expression_options, EXPRESSION_OPTIONS},
    {HelpTopic::expression_constants, EXPRESSION_CONSTANTS},
    {HelpTopic::specify_casids, SPECIFY_CASIDS},
    {HelpTopic::specify_labels, SPECIFY_LABELS},
    {HelpTopic::specify_variables, SPECIFY_VARIABLES},
    {HelpTopic::specify_data, SPECIFY_DATA},
    {HelpTopic::specify_formats, SPECIFY_FORMATS},
    {HelpTopic::concept_work_area, CONCEPT_WORK_AREA},
    {HelpTopic::concept_casid, CONCEPT_CASID},
    {HelpTopic::concept_c1, CONCEPT_C1},
    {HelpTopic::concept_c2, CONCEPT_C2},
    {HelpTopic::concept_gvar, CONCEPT_GVAR},
    {HelpTopic::concept_matrix, CONCEPT_MATRIX},
    {HelpTopic::concept_introduction, CONCEPT_INTRODUCTION},
    {HelpTopic::concept_overview, CONCEPT_OVERVIEW},
    {HelpTopic::concept_ties, CONCEPT_TIES},
    {HelpTopic::concept_labels, CONCEPT_LABELS},
    {HelpTopic::concept_descriptor, CONCEPT_DESCRIPTOR},
    {HelpTopic::concept_documents, CONCEPT_DOCUMENTS},
});

constexpr auto ALL_TOPICS = [] {
  std::array<HelpTopic, TOPICS.size()> all{};
  for (std::size_t k = 0; k < TOPICS.size(); ++k) all[k] = TOPICS[k].topic;
  return all;
}();

// The table lists the topics in the order of the enumeration, so a topic is its own index.
constexpr bool in_order() {
  for (std::size_t k = 0; k < TOPICS.size(); ++k)
    if (static_cast<std::size_t>(TOPICS[k].topic) != k) return false;
  return static_cast<std::size_t>(HelpTopic::concept_documents) + 1 == TOPICS.size();
}
static_assert(in_order(), "TOPICS must list every HelpTopic in order");

}  // namespace

std::span<const HelpTopic> all_help_topics() {
  return ALL_TOPICS;
}

std::span<const std::string_view> help_topic_text(HelpTopic topic) {
  return TOPICS[static_cast<std::size_t>(topic)].lines;
}

}  // namespace kav
