$$SCHEMA F
! a comment
D Welcome to the questionnaire
X stray
/
L1 Identification
Q(5) Name
W
L2 Q Age
W
QR(2) Remarks
IF JO
D name starts with JO
ELSE
D another name
END
D Document $$L done
