$$SCHEMA F
/
QX bad
ELSE
FOO
Q() n
