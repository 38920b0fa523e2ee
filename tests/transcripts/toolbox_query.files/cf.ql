$$SCHEMA F
/
ASK Colour
IA RED
C red
END
D Colour $$A, twice $$'2*3' and $$X
QL(3) Notes of the day
QP Town
W
C aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
C bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
W
