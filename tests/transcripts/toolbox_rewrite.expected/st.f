      call foo('Mixed')                                                 12345678
      x = 'ab
     &cd' // y
 
123
*$ directive
C $$$ keep
c ### keep
