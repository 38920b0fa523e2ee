noname<-
as.matrix(structure(.Data = list(v00001   = c( 1.00,2.00,4.00), v00002   = c( 10.50,20.25,30.00)), row.names = c("A1  ","B2  ",
"C3  "), class= "data.frame"))
noname.doc<-" "
cat("From KAV WA noname; creating... \n")
cat("noname             data (matrix)\n")
cat("noname.doc         WA descriptor (string)\n")
cat("noname.descriptor  var. descriptors\n")
noname.descriptor<-c(" "," ")
cat("noname.gvar        GVAR (category)\n")
cat("noname.gvard       GVAR descriptor\n")
noname.gvard<-"V00003"
noname.gvar<-
c(1,2,1)
