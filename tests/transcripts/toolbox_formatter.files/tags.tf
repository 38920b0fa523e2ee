! a comment line
  blank tag, also a comment
$P <prologue line>
$M Message from the tag file
$T  |
QQ replacement of QQ
TBTtable start
