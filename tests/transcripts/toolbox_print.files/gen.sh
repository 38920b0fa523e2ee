# 100 records for the print tool, and a file with one record of 140 characters.
awk 'BEGIN{for(i=1;i<=100;i++)print "line " i}' > hundred.txt
awk 'BEGIN{s="";for(i=1;i<=14;i++)s=s "abcdefghi" (i%10);print s}' > long.txt
