      six
	tab
none
