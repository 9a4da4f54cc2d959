* version: show, set, run one command under another version, refuse bad numbers
version
version 8.2: version
version
version 7
version
version 10.1
version 7, missing
version
version 10.1
version 11
version 123.1
version 8.25
version
version 8, foo
version 10.1
