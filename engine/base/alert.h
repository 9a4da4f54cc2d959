// engine/base/alert.h: the texts of an alert box, shared by every front end's bigalert.
#pragma once
#include <string>

// The four texts joined and cut into the message (up to the first ".", "!" or "?" followed by a
// blank) and the detail (the rest, trimmed). A null text counts as absent. The older build
// joins them into the message alone, a carriage return before each.
struct alert_texts {
    std::string message;
    std::string detail;
};
alert_texts alert_compose(const char* t1, const char* t2, const char* t3, const char* t4);

// Alert kinds: 0 and 4 critical (answer 1), 1 and 2 informational (answer 0), 3 and 5 questions
// (Yes 0, No 1); a higher kind shows nothing and answers 0.
inline bool alert_is_question(int kind) { return kind == 3 || kind == 5; }
inline int alert_plain_result(int kind) { return kind == 0 || kind == 4 ? 1 : 0; }
