name=Ann
age=31
