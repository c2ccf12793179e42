/* The C++ library's configuration headers ask the C library which of its
   32-bit functions are stubs. A DOS program links with no C library, so the
   answer is: none. Without this the 16-bit build would need the C library's
   32-bit development files, of which it uses nothing. */
