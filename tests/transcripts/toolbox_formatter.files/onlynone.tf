$O
