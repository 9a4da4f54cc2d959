* the proxy settings outlive a run; the password does not reach the preferences file
local bin : environment NEXUM_BIN
shell printf "set httpproxyhost proxy.example\\nset httpproxyuser me\\nset httpproxypw s3cret\\n" | "`bin'" -q > /dev/null
type "config/Nexum 10 Preferences/Default Preferences"
shell printf "display c(httpproxyhost) c(httpproxyuser) c(httpproxypw)\\n" | "`bin'" -q
