# Records with distinct keys in a scrambled order: 4546 for the file sort, 4545 in memory.
awk 'BEGIN{for(i=0;i<4546;i++){printf "%05d line %d\n",(i*7919)%4546,i}}' > big.txt
awk 'BEGIN{for(i=0;i<4545;i++){printf "%05d\n",(i*7919)%4545}}' > core.txt
# 20000 records in five blocks, which the merge takes three phases to join.
awk 'BEGIN{for(i=0;i<20000;i++){printf "%05d %d\n",(i*7919)%20000,i}}' > many.txt
