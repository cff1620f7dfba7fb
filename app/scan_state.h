// The evaluator's own globals: its scan index into fun and the exponent of the last power
// term. Only the evaluator writes them; tests read them.
#pragma once

extern int i;
extern int n;
