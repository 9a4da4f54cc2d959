/* tests/plugins/noinit.c: a library without pginit. */
int nexum_entry(void) { return 0; }
