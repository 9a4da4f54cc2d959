program gr_undo
    display `"fix gr_undo `0'"'
end
