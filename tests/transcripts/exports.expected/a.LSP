dataset = noname
begin description
KAV data matrix.
Exported from KAV
end description
begin variables
Col 0 = Casid = cases
Col 1 = v00001 = .
Col 2 = v00002 = .
end variables
begin data
(
"c001"  1.50 2.00
"c002"  3.25 4.00
"c003"  5.00 6.50
)
