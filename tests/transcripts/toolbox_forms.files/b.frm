age=40
bad line
name=Bo%2Bb
name=Dup
