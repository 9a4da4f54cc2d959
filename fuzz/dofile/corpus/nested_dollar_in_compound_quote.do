display `$$ist$g'
