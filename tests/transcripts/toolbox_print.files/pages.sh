# Records on each page of a print file: the count after each header line ("Page" in it).
awk '/Page/{if(h)print n; h=1; n=0; next} /line|abc/{n++} END{print n}' "$1" | tr '\n' ' '
echo
