# Numbered lines: 1000 records for the insert test.
awk 'BEGIN{for(i=1;i<=1000;i++)print "r" i}' > num.txt
# A string file of 3001 strings, one of them longer than 60 characters.
awk 'BEGIN{for(i=1;i<=3001;i++)print "s" i}' > many.txt
awk 'BEGIN{s="";for(i=0;i<7;i++)s=s "0123456789";print "ABC" s}' > long.txt
