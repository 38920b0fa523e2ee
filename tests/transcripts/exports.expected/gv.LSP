(data "noname"
:title ""
:variables '("GVAR" "v00001" "v00002" )
:labels '("A1" "B2" "C3" )
:data '(
         1   1.00 10.50
         2   2.00 20.25
         1   4.00 30.00
))
