# Numbered lines: 1000 records for the insert test.
awk 'BEGIN{for(i=1;i<=1000;i++)print "r" i}' > num.txt
