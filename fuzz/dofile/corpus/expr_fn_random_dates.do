display %td 0
display %tc 0
display %tq 0
display %td mdy(2,29,2000)
display %21.0g runiform()
display %21.0g runiform()
