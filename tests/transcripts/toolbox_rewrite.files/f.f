      call foo('Mixed')                                                 12345678
c comment line
      x = 'ab
     &cd' // y

123
*$ directive
C $$$ keep
c ### keep
C drop me
