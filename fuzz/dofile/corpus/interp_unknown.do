* an unknown word is answered, and the run goes on
nosuchcommand
