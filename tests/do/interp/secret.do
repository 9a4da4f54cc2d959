* the proxy password never shows in the echo of a command
set httpproxypw s3cret
capture: set httpproxypw "two words"
display "after"
shell printf "set httpproxypw abc\\ndisplay 1\\n" > inner.do
do inner.do
* nor a password written into a data source's connection string
capture odbc load, table(t) dsn("nx;PWD=s3cret") clear
capture odbc query "nx;uid=u;Password={a;b}};c};x=1", password(p2)
capture odbc load, table(t) dsn("nx;pwd=a)b, c") clear
