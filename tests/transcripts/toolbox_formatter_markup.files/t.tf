QQT<B>qq</B>
