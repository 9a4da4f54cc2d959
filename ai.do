	  x
