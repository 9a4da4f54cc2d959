program _gm_dlg_edits
    display `"fix _gm_dlg_edits `0'"'
end
