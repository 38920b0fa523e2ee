dataset = noname
begin description
KAV data matrix.
Exported from KAV
end description
begin variables
Col 0 = Casid = cases
Col 1 = Group = V00003
Col 2 = GroupNum  = V00003(numeric)
Col 3 = v00001 = .
Col 4 = v00002 = .
end variables
begin data
(
"A1"  "Group  1"          1  1.00 10.50
"B2"  "Group  2"          2  2.00 20.25
"C3"  "Group  1"          1  4.00 30.00
)
