program gr_ed_db
    display `"fix gr_ed_db `0'"'
end
