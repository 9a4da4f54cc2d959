* Lumo file input and output through numbered handles
lumo: fn = tmpfilename(); fh = fopen(fn,"w"); fput(fh,"hello"); fclose(fh); fh = fopen(fn,"r"); s = fget(fh); e = fget(fh); st = fstatus(fh); fclose(fh); unlink(fn); (s=="hello") & rows(e)==0 & st==-1
lumo: _fopen("/nonexistent_dir/x","r")
capture noisily lumo: fopen("/nonexistent_dir/x","r")
display _rc
capture noisily lumo: fopen("x","R")
display _rc
capture noisily lumo: _fopen("x","R")
display _rc
capture noisily lumo: _fopen("","r")
display _rc
* the 51st handle
lumo: fn = tmpfilename(); fh = fopen(fn, "w"); fclose(fh); h = J(1,50,.); for (k=1; k<=50; k++) h[k] = _fopen(fn, "r"); h[50] >= 0, _fopen(fn, "r")
capture noisily lumo: fopen(fn, "r")
display _rc
lumo: for (k=1; k<=50; k++) fclose(h[k])
lumo: fh = fopen(fn, "r"); g = fh + 0.7; _fclose(g)
capture noisily lumo: fclose(fh)
display _rc
capture noisily lumo: _fclose(50)
display _rc
* seeks, lengths, long lines, matrices
lumo: fh = fopen(fn, "rw"); fwrite(fh, "0123456789"); _fseek(fh, 0, 1), _fseek(fh, 3, -1); fread(fh, 4); _fseek(fh, 0, 0)
capture noisily lumo: _fseek(fh, 2.5, -1)
display _rc
capture noisily lumo: _fseek(fh, 0, 2)
display _rc
lumo: _fseek(fh, 0, -1); fread(fh, 0) == "", rows(fread(fh, 5)); fread(fh, 100); rows(fread(fh, 1)), fstatus(fh)
lumo: fclose(fh); fh = fopen(fn, "a"); _fseek(fh, 0, 1), fstatus(fh); fclose(fh)
capture lumo: fh = fopen(fn, "w")
display _rc
lumo: unlink(fn); fh = fopen(fn, "w"); fwrite(fh, 40000*"x" + char(10) + "tail"); fclose(fh)
lumo: fh = fopen(fn, "r"); strlen(fget(fh)), strlen(fget(fh)); fget(fh); rows(fget(fh)); fclose(fh)
lumo: fh = fopen(fn, "r"); strlen(fgetnl(fh)), strlen(fgetnl(fh)); fclose(fh)
lumo: unlink(fn); fh = fopen(fn, "w"); fput(fh, ""); fwrite(fh, ""); fclose(fh); fh = fopen(fn, "r"); fgetnl(fh) == char(10), rows(fgetnl(fh)); fclose(fh)
lumo: unlink(fn); fh = fopen(fn, "w"); X = (1,2\3,.a); Z = (1+2i, 3-4i); S = ("a", char((98,0,99))); fputmatrix(fh, X); fputmatrix(fh, Z); fputmatrix(fh, S); fclose(fh)
lumo: fh = fopen(fn, "r"); A = fgetmatrix(fh); B = fgetmatrix(fh); C = fgetmatrix(fh); D = fgetmatrix(fh); fclose(fh); A == X, B == Z, C == S, rows(D), cols(D)
lumo: fh = fopen(fn, "r"); _fput(fh, "x"), fstatus(fh); fclose(fh)
capture lumo: fh = fopen(fn, "w")
display _rc
lumo: unlink(fn); unlink(fn); _unlink(1), _unlink(""), _unlink(fn)
capture noisily lumo: unlink("")
display _rc
* a web file opens only for reading and cannot be erased
lumo: _fopen("http://127.0.0.1:9/x","w"), _fopen("http://127.0.0.1:9/x","a"), _fopen("http://127.0.0.1:9/x","rw"), _unlink("http://127.0.0.1:9/x")
* lumo_clear closes the handles it discards: 50 never closed, then one opens
lumo: fn = tmpfilename(); fh = fopen(fn, "w"); fclose(fh); for (k=1; k<=55; k++) h = _fopen(fn, "r"); h
lumo_clear
lumo: fn = tmpfilename(); fh = fopen(fn, "w"); fh; fclose(fh); unlink(fn)
