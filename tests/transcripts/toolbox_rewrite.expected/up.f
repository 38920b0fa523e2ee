      CALL FOO('Mixed')
c comment line
      X = 'ab
     &cd' // Y
123
*$ directive
C $$$ keep
c ### keep
C drop me
