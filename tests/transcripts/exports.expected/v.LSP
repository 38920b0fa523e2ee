(data "noname"
:title ""
:variables '("v00001" "v00002" )
:labels '("c001" "c002" "c003" )
:data '(
 1.50 2.00
 3.25 4.00
 5.00 6.50
))
