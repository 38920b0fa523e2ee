noname<-
as.matrix(structure(.Data = list(v00001   = c( 1.50,3.25,5.00), v00002   = c( 2.00,4.00,6.50)), row.names = c("c001","c002",
"c003"), class= "data.frame"))
noname.doc<-" "
cat("From KAV WA noname; creating... \n")
cat("noname             data (matrix)\n")
cat("noname.doc         WA descriptor (string)\n")
cat("noname.descriptor  var. descriptors\n")
noname.descriptor<-c(" "," ")
