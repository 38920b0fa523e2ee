$$SCHEMA F
/
IF X
D x
