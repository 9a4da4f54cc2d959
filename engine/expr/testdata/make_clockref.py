#!/usr/bin/env python3
# Makes the oracle rows of engine/expr/clock_test.cpp from Python's datetime:
#   python3 engine/expr/testdata/make_clockref.py > rows.inc
# Columns: plain clock, leap-second clock, day, hour, minute, second, ms, %tc text, custom text.
import datetime as dt, random
random.seed(7)
E=dt.datetime(1960,1,1)
leap=[dt.date(*x) for x in [(1972,6,30),(1972,12,31),(1973,12,31),(1974,12,31),(1975,12,31),(1976,12,31),(1977,12,31),(1978,12,31),(1979,12,31),(1981,6,30),(1982,6,30),(1983,6,30),(1985,6,30),(1987,12,31),(1989,12,31),(1990,12,31),(1992,6,30),(1993,6,30),(1994,6,30),(1995,12,31),(1997,6,30),(1998,12,31),(2005,12,31),(2008,12,31),(2012,6,30),(2015,6,30),(2016,12,31)]]
mon=["jan","feb","mar","apr","may","jun","jul","aug","sep","oct","nov","dec"]
rows=[]
pts=[dt.datetime(1960,1,1),dt.datetime(1959,12,31,23,59,59,999000),dt.datetime(100,1,1),dt.datetime(9999,12,31,23,59,59,999000),
     dt.datetime(2000,2,29,12,0,0),dt.datetime(1972,7,1,0,0,0),dt.datetime(2017,1,1,0,0,0,1000),dt.datetime(1972,6,30,23,59,59,500000)]
for i in range(40):
    d=dt.date.fromordinal(random.randint(dt.date(100,1,1).toordinal(),dt.date(9999,12,31).toordinal()))
    pts.append(dt.datetime(d.year,d.month,d.day,random.randint(0,23),random.randint(0,59),random.randint(0,59),random.randint(0,999)*1000))
for i in range(12):
    d=dt.date.fromordinal(random.randint(dt.date(1965,1,1).toordinal(),dt.date(2030,12,31).toordinal()))
    pts.append(dt.datetime(d.year,d.month,d.day,random.randint(0,23),random.randint(0,59),random.randint(0,59),random.randint(0,999)*1000))
for t in pts:
    td=t-E
    ms=td.days*86400000+td.seconds*1000+td.microseconds//1000
    nleap=sum(1 for L in leap if dt.datetime(L.year,L.month,L.day)+dt.timedelta(days=1)<=t)
    txt="%02d%s%04d %02d:%02d:%02d"%(t.day,mon[t.month-1],t.year,t.hour,t.minute,t.second)
    doy=t.timetuple().tm_yday
    wd=(t.isoweekday())%7
    wd3=["Sun","Mon","Tue","Wed","Thu","Fri","Sat"][wd]
    full=["January","February","March","April","May","June","July","August","September","October","November","December"][t.month-1]
    cust="%s %d %s %04d %02d:%02d:%02d.%03d jjj=%d"%(wd3,t.day,full,t.year,t.hour,t.minute,t.second,t.microsecond//1000,doy)
    rows.append('    {%d, %d, %d, %d, %d, %d, %d, "%s", "%s"},'%(ms,ms+1000*nleap,(t.date()-E.date()).days,t.hour,t.minute,t.second,t.microsecond//1000,txt,cust))
print("\n".join(rows))
