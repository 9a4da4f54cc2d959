* paths taken apart and joined; directories listed, made, entered and removed
lumo: pathjoin("/a/b/","../c")=="/a/c" & pathsuffix("a.tar.gz")==".gz" & pathrmsuffix(".profile")==".profile" & adosubdir("x.style")=="style" & pathisabs("~/x")==1 & pathisabs("~")==0
lumo: pathjoin("/a/b", "../c"), pathjoin("", "f"), pathjoin("d", ""), pathjoin("/a/b", "x\y"), pathjoin("/a/b", "../../c"), pathjoin("/a/b/", "/c")
lumo: pathjoin("proto://host/c/d/", "../e.pkg"), pathbasename("/a/b.c"), pathbasename("/a/"), pathsuffix(".profile"), pathsuffix("dir.d/file"), pathrmsuffix("a.b.c")
lumo: adosubdir("regress.ado"), adosubdir(""), pathsuffix("x.verylongsuffix")
lumo: pathisabs("c:\x"), pathisabs(":x"), pathisurl("ftp-x://h"), pathisurl("1://h"), pathisurl("://h"), pathisurl("c:/x")
lumo: pathnexumsuffix("a.ado"), pathnexumsuffix("a.ADO"), pathnexumsuffix("a"), pathasciisuffix("b.csv"), pathasciisuffix("b.dta")
capture noisily lumo: pathjoin(200*"a", 299*"b")
display _rc
lumo: rows(dir(".", "Files", "*")), cols(dir(".", "Files", "*")), rows(dir("/no/such/dir", "files", "*"))
lumo: _mkdir("sub"), _mkdir("sub"), direxists("sub"), direxists(""), direxists("nosuch")
lumo: fh = fopen("sub/a.txt", "w"); fclose(fh); fh = fopen("sub/b.csv", "w"); fclose(fh); _mkdir("sub/inner")
lumo: rows(dir("sub", "files", "*")), rows(dir("sub", "files", "a*"))
lumo: dir("sub", "files", "*.csv", 1); dir("sub", "dirs", "*"); rows(dir("sub", "other", "*"))
lumo: here = pwd(); _chdir("  sub  "), strpos(pwd(), "/sub/") > 0; _chdir(".."); pwd() == here
lumo: _rmdir("sub"), _rmdir("sub/inner"); unlink("sub/a.txt"); unlink("sub/b.csv"); _rmdir("sub"), direxists("sub")
lumo: here = pwd(); _chdir(""), pwd() != here; _chdir(here)
