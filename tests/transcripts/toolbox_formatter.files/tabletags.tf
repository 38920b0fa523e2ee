$F
AST<asis by tag>
